// The level statistics: figures that play each level hundreds of times with the autopilot's random drags
// (seeded, so one run tells them). They take minutes, so `bench/run` runs them only when asked (--levels),
// beside the solver's figures of each level (level.win_share/N and the others, tools/levels/level_goals.h).
//   level.fps_agreement/F    over 200 drags (seeds 5001 to 5200) on every level, the share whose result and
//                            counts at battle start are the same at F frames a second as at 60; the drags
//                            that differ are named in the figure's note

#include <filesystem>
#include <string>

#include "app/autopilot.h"
#include "app/run_hooks.h"
#include "bench/figure.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"
#include "game/character/characters_system.h"
#include "game/common/shared_types.h"
#include "platform/engine/engine.h"

namespace {

using namespace haul;

// How a level ended: the result and the follower counts when the battle began.
struct Outcome {
    int result = -1;  // 1 win, 0 loss, -1 none within two minutes
    size_t ally = 0, enemy = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// One level, from its first frame, dragged by the autopilot's random route `seed` at `fps` frames a second.
Outcome PlayRandomDrag(int level, uint64_t seed, int fps) {
    const auto dir = std::filesystem::temp_directory_path() / "haul-bench-levels";
    engine::EngineOptions options;
    options.logToStderr = false;
    options.contentDir = HAUL_BENCH_CONTENT_DIR;
    options.dataDir = dir;
    options.headless = true;
    options.headlessFrameTime = 1.0 / fps;
    Outcome outcome;
    {
        engine::Engine engine(options);
        app::RegisterAllTypes(engine);
        engine.LoadBuildSettings();
        if (level >= engine.SceneCount()) return outcome;
        engine.LoadScene(level);
        app::AutopilotOptions pilot;
        pilot.randomRoute = seed;
        app::Autopilot autopilot(engine, pilot);
        engine.SetInputSource(&autopilot);
        framework::SignalTaps::Of(engine).Add(
            [&](std::string_view type, const framework::SignalFields& fields) {
                if (type == game::OnOpenGate::Name) {
                    auto* characters = engine.ActiveScene()->FindComponent<game::CharactersSystem>();
                    auto count = [&](game::StateType side) {
                        const game::CharactersData* data = characters ? characters->Data(side) : nullptr;
                        return data ? data->SecondCharacters.size() : 0;
                    };
                    outcome.ally = count(game::StateType::Ally);
                    outcome.enemy = count(game::StateType::Enemy);
                } else if (type == framework::FinishSignal::Name) {
                    outcome.result = framework::FieldsJson(fields).value("IsWin", false) ? 1 : 0;
                }
            });
        for (uint64_t frames = 0; outcome.result < 0 && frames < static_cast<uint64_t>(fps) * 120; ++frames)
            engine.Frame();
    }
    std::filesystem::remove_all(dir);
    return outcome;
}

int LevelCount() {
    engine::EngineOptions options;
    options.logToStderr = false;
    options.contentDir = HAUL_BENCH_CONTENT_DIR;
    options.dataDir = std::filesystem::temp_directory_path() / "haul-bench-levels";
    engine::Engine engine(options);
    engine.LoadBuildSettings();
    return engine.SceneCount() - 1;
}

void LevelFpsAgreement(benchmark::State& state) {
    const int fps = static_cast<int>(state.range(0));
    constexpr uint64_t kFirstSeed = 5001, kLastSeed = 5200;
    const int levels = LevelCount();
    int agreeing = 0, played = 0;
    std::string differing;
    for (auto _ : state) {
        for (int level = 1; level <= levels; ++level)
            for (uint64_t seed = kFirstSeed; seed <= kLastSeed; ++seed) {
                const Outcome smooth = PlayRandomDrag(level, seed, 60);
                const Outcome slow = PlayRandomDrag(level, seed, fps);
                ++played;
                if (smooth == slow) {
                    ++agreeing;
                    continue;
                }
                differing += (differing.empty() ? "" : ", ") + std::string("level ") + std::to_string(level) +
                             " seed " + std::to_string(seed);
            }
    }
    state.counters["value"] = played > 0 ? static_cast<double>(agreeing) / played : 0;
    state.SetLabel(differing.empty() ? "every drag agrees" : "differ: " + differing);
}
// level.fps_agreement/30 and level.fps_agreement/10: 30 and 10 frames a second against 60.
HAUL_FIGURE(LevelFpsAgreement, "level.fps_agreement", "share")
    ->Arg(30)
    ->Arg(10)
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace
