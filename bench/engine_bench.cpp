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

// Loading and unloading a scene of 100,000 lights (2,000 objects of 50): the lights' bookkeeping must stay
// close to linear.
void LoadLights100k(benchmark::State& state) {
    haul::engine::Log::SetStderrEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / "haul-bench-lights";
    std::filesystem::create_directories(dir / "scenes");
    std::string lights, objects;
    for (int i = 0; i < 50; ++i)
        lights += std::string(i ? "," : "") + R"({"type": "Light"})";
    for (int i = 0; i < 2000; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "L", "components": [)" + lights + "]}";
    std::ofstream(dir / "scenes" / "lights.json") << R"({"objects": [)" << objects << "]}";
    std::ofstream(dir / "scenes" / "empty.json") << R"({"objects": []})";
    haul::engine::EngineOptions options;
    options.contentDir = dir;
    options.dataDir = dir / "data";
    haul::engine::Engine engine(options);
    for (auto _ : state) {
        engine.LoadSceneFile(dir / "scenes" / "lights.json");
        engine.Frame();
        engine.LoadSceneFile(dir / "scenes" / "empty.json");
        engine.Frame();
    }
    std::filesystem::remove_all(dir);
}
HAUL_FIGURE(LoadLights100k, "content.load_lights_100000", "ms")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
