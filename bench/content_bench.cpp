// Reading content. content.load_level/N: a level of N objects read, parsed and built (the scene file
// through the engine's load, as the game loads a level, the prefabs already in the resource store), as the
// time per object built. content.parse_1e6_events: a script of a million events is refused while it streams,
// at the event past the script's bound, at a cost linear in what was read (the parse used to rescan its
// array at every event).

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_hooks.h"
#include "bench/figure.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene.h"

namespace haul::bench {
namespace {

std::string ScriptOf(size_t events) {
    std::string text = "{\"events\": [";
    text.reserve(events * 50);
    for (size_t i = 0; i < events; ++i)
        text += std::string(i ? ",\n" : "\n") + "{\"frame\": " + std::to_string(i / 4 + 1) +
                ", \"pointer\": \"move\", \"x\": 360, \"y\": 640}";
    return text + "]}";
}

void Parse1e6Events(benchmark::State& state) {
    const std::string text = ScriptOf(1000000);
    for (auto _ : state) {
        try {
            engine::ScriptedInput::FromText(text, "script.json");
            state.SkipWithError("a million events were read");
        } catch (const engine::ContentError&) {
        }
    }
}
HAUL_FIGURE(Parse1e6Events, "content.parse_1e6_events", "ms")->Unit(benchmark::kMillisecond);

// Level 5's own pieces (the level and UI prefabs, leaders, ropes, the enemy's path), then a field of posts,
// gates and walls as the levels place them (a gate with its kind, value and label set, a post or a wall with
// its transform), until the scene's objects (with the prefabs' own) are about `objects`.
std::string LevelOf(size_t objects) {
    std::string field;
    size_t count = 0;
    // What level 5 builds besides its field.
    constexpr size_t kLevelObjects = 125;
    for (size_t i = 0; count + kLevelObjects < objects; ++i) {
        const std::string at =
            "[" + std::to_string(static_cast<int>(i % 7) - 3) + ".5, 0, " + std::to_string(4 + i / 7) + "]";
        std::string piece;
        switch (i % 3) {
            case 0:
                piece = R"({"prefab": "GateNarrow", "name": "Gate )" + std::to_string(i) +
                        R"(", "transform": {"position": )" + at +
                        R"(}, "components": [{"type": "Multiplier", "Type": "Add", "Value": )" +
                        std::to_string(i % 9 + 1) + R"(}], "children": [{"name": "Label", "components": )" +
                        R"([{"type": "WorldText", "Text": "+)" + std::to_string(i % 9 + 1) + R"("}]}]})";
                count += 6;
                break;
            case 1:
                piece = R"({"prefab": "Post", "name": "Post )" + std::to_string(i) +
                        R"(", "transform": {"position": )" + at + "}}";
                count += 3;
                break;
            default:
                piece = R"({"prefab": "Wall", "name": "Wall )" + std::to_string(i) +
                        R"(", "transform": {"position": )" + at + R"(, "rotation": [0, 90, 0]}})";
                count += 1;
                break;
        }
        field += (field.empty() ? "" : ",\n") + piece;
    }
    std::ifstream level(std::string(HAUL_BENCH_CONTENT_DIR) + "/scenes/level5.json");
    std::string text((std::istreambuf_iterator<char>(level)), std::istreambuf_iterator<char>());
    // The field goes in as one more root, before the level's last closing brackets.
    const size_t end = text.rfind(']');
    return text.substr(0, end) + R"(, {"name": "Field", "children": [)" + field + "]}" + text.substr(end);
}

void LoadLevel(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("haul-bench-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "level.json") << LevelOf(static_cast<size_t>(state.range(0)));
    std::ofstream(dir / "empty.json") << R"({"objects": []})";
    {
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = HAUL_BENCH_CONTENT_DIR;
        options.dataDir = dir / "data";
        engine::Engine engine(options);
        app::RegisterAllTypes(engine);
        engine.LoadBuildSettings();
        size_t objects = 0;
        double seconds = 0;
        for (auto _ : state) {
            // The scene before goes first, untimed: only the new one's reading and building counts.
            state.PauseTiming();
            engine.LoadSceneFile(dir / "empty.json");
            engine.PerformPendingLoad();
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            engine.LoadSceneFile(dir / "level.json");
            engine.PerformPendingLoad();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            objects = engine.ActiveScene()->ObjectCount();
        }
        state.counters["objects"] = static_cast<double>(objects);
        state.counters["value"] =
            seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(objects);
    }
    std::filesystem::remove_all(dir);
}
// The value is the time per object built, in microseconds.
HAUL_FIGURE(LoadLevel, "content.load_level", "us")->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haul::bench
