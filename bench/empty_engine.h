/*
 * Gives a benchmark a running engine with nothing in its scene. The constructor writes the scene
 * file, builds the engine over that directory and loads the scene; the destructor undoes this in
 * reverse. The name becomes the directory's name, so two instances alive together need different
 * ones.
 */
#pragma once
// Benchmarks' engine on an empty scene of its own, in a temporary content dir removed afterwards.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"

namespace haul::bench {

struct EmptyEngine {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
    explicit EmptyEngine(const char* name, std::optional<uint64_t> seed = {}) {
        dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "empty.json") << R"({"objects": []})";
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = dir;
        options.dataDir = dir / "data";
        options.seed = seed;
        engine = std::make_unique<engine::Engine>(options);
        engine->LoadSceneFile(dir / "scenes" / "empty.json");
        // LoadSceneFile only requests the load; this frame carries it out, so scene() may be used
        // once the constructor returns.
        engine->Frame();
    }
    ~EmptyEngine() {
        // The engine goes first because its data dir lies inside the directory removed next.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    engine::Scene& scene() { return *engine->ActiveScene(); }
};

}  // namespace haul::bench
