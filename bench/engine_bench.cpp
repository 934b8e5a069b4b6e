#include <filesystem>
#include <fstream>

#include "bench/figure.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

// Headless frames of an empty scene per wall second.
void EngineFramesPerSecond(benchmark::State& state) {
    haul::engine::Log::SetStderrEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / "haul-bench-engine";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "empty.json") << R"({"objects": []})";
    haul::engine::EngineOptions options;
    options.contentDir = dir;
    options.dataDir = dir / "data";
    haul::engine::Engine engine(options);
    engine.LoadSceneFile(dir / "scenes" / "empty.json");
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    state.counters["value"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
HAUL_FIGURE(EngineFramesPerSecond, "engine.frames_per_second", "frames/s");

}  // namespace
