// Figures of the game: a crowd's pull frame, a battle frame and a whole level played by the autopilot. (The
// level statistics, which play hundreds of levels, are in level_stats_bench.cpp.)

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/autopilot.h"
#include "app/run_hooks.h"
#include "bench/figure.h"
#include "framework/di/mono_di.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"
#include "game/character/characters_system.h"
#include "game/character/crowd_controller.h"
#include "game/character/first_character.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace {

using namespace haul;

constexpr int kFollowers = 10000;

// An engine on the game's content with a scene of the two leaders only (no ropes, gates or UI).
struct ArenaEngine {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
    // Writes the scene with the given crowd size, then brings the engine up on it. Registering
    // types and loading build settings come before the scene, which names game components and
    // prefabs.
    explicit ArenaEngine(int startCharacters) {
        dir = std::filesystem::temp_directory_path() / "haul-bench-arena";
        std::filesystem::create_directories(dir);
        // The number is streamed between two pieces of raw JSON, so StartCharacters is the one
        // part that varies. The "@Positions/..." references match the names of the children
        // declared below, and the leaders' names are what Leader looks up.
        std::ofstream(dir / "arena.json") << R"({"objects": [
            {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"}, {"type": "SceneProgression"},
                {"type": "AnalyticsHandler"}, {"type": "MoneySystem"},
                {"type": "Configs", "GeneralConfigs": "asset:GeneralConfigs", "StartCharacters": )"
                                          << startCharacters << R"(}, {"type": "CharactersSystem"}]},
            {"name": "Positions", "components": [{"type": "PositionsSystem", "EnemyFirst": "@Positions/E",
                "AllyFirst": "@Positions/A", "BattlePoint": "@Positions/B"}], "children": [
                {"name": "E", "transform": {"position": [4, 0, 40]}}, {"name": "A", "transform": {"position": [-4, 0, 20]}},
                {"name": "B", "transform": {"position": [0, 0, 30]}}]},
            {"prefab": "LeaderAlly", "name": "Ally Leader", "transform": {"position": [-3, 0, 2]}},
            {"prefab": "LeaderEnemy", "name": "Enemy Leader", "transform": {"position": [3, 0, 58], "rotation": [0, 180, 0]}}]})";
        engine::EngineOptions options;
        options.logToStderr = false;
        // Prefabs and assets come from the game's content, while the scene file and the data go to
        // the temporary directory. The destructor therefore deletes nothing of the game's.
        options.contentDir = HAUL_BENCH_CONTENT_DIR;
        options.dataDir = dir / "data";
        engine = std::make_unique<engine::Engine>(options);
        app::RegisterAllTypes(*engine);
        engine->LoadBuildSettings();
        engine->LoadSceneFile(dir / "arena.json");
        engine->Frame();
    }
    ~ArenaEngine() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    // Dereferences both lookups without a check, so the name must belong to an object in the arena
    // that has a FirstCharacter.
    game::FirstCharacter& Leader(const char* name) {
        return *engine->ActiveScene()->FindObject(name)->GetComponent<game::FirstCharacter>();
    }
};

void CrowdRunUpdate10000(benchmark::State& state) {
    ArenaEngine arena(kFollowers);
    game::FirstCharacter& leader = arena.Leader("Ally Leader");
    game::CrowdController& crowd = *leader.Crowd();
    // The run is started once, outside the timing; the loop then calls the update directly,
    // without engine frames, so the figure holds the crowd's work and little else.
    crowd.StartRun();
    for (auto _ : state) {
        // Moves the leader 0.1 along z before each update, so the crowd has a changing position to
        // follow: after 100 iterations it is about 10 units further on.
        leader.transform().Translate({0, 0, 0.1f});
        crowd.RunUpdate(6.0f);
    }
    // An extra counter beside the figure. It isn't named "value", so the figure stays the time per
    // iteration.
    state.counters["followers"] = crowd.CrowdSize();
}
HAUL_FIGURE(CrowdRunUpdate10000, "crowd.run_update_10000", "ms");

void BattleFrame10000(benchmark::State& state) {
    ArenaEngine arena(kFollowers);
    auto* characters = arena.engine->ActiveScene()->FindComponent<game::CharactersSystem>();
    // Past the followers' entrance shakes, as in a level, where the battle comes seconds after the start.
    for (int i = 0; i < 200; ++i)
        arena.engine->Frame();
    characters->StartFinishWar();
    // The first frame after the start is left out of the measurement.
    arena.engine->Frame();
    for (auto _ : state) {
        // Frames of the pairs' approach: every follower of both sides chases its front runner.
        arena.engine->Frame();
        // Frames after the battle's end would do other work and distort the average, so the run is
        // reported as an error. The break is needed because SkipWithError doesn't leave the loop
        // by itself.
        if (!characters->IsBattleRunning()) {
            state.SkipWithError("the battle ended during the measurement");
            break;
        }
    }
}
HAUL_FIGURE(BattleFrame10000, "battle.frame_10000", "ms")->Iterations(200);

// Simulated seconds per wall second for the first level, start to result, played by the autopilot from the
// level's winning script.
void LevelRealtimeFactor(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        auto dir = std::filesystem::temp_directory_path() / "haul-bench-level";
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = HAUL_BENCH_CONTENT_DIR;
        options.dataDir = dir;
        engine::Engine engine(options);
        app::RegisterAllTypes(engine);
        engine.LoadBuildSettings();
        engine.LoadScene(1);
        app::AutopilotOptions pilot;
        pilot.routeDir = std::filesystem::path(HAUL_BENCH_CONTENT_DIR) / "routes";
        app::Autopilot autopilot(engine, pilot);
        engine.SetInputSource(&autopilot);
        bool finished = false;
        framework::SignalTaps::Of(engine).Add([&](std::string_view type, const framework::SignalFields&) {
            finished |= type == framework::FinishSignal::Name;
        });
        const auto start = std::chrono::steady_clock::now();
        uint64_t frames = 0;
        while (!finished && frames < 60 * 120) {
            engine.Frame();
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += static_cast<double>(frames) / 60.0;
        std::filesystem::remove_all(dir);
    }
    state.counters["value"] = wall > 0 ? simulated / wall : 0;
}
HAUL_FIGURE(LevelRealtimeFactor, "level.realtime_factor", "x")->Iterations(100);

}  // namespace
