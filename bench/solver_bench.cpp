// The level tools' speed: how many plays of a level a second one core makes (every search, check and share
// is that many plays), and how long solve-level takes over one level with its default budget.

#include <chrono>
#include <filesystem>

#include "bench/figure.h"
#include "tools/levels/level_play.h"
#include "tools/levels/solver.h"

namespace haul::bench {
namespace {

levels::Level Level5() {
    levels::Level level;
    level.contentDir = HAUL_BENCH_CONTENT_DIR;
    level.buildIndex = 5;
    return level;
}

// Plays of level 5 to its result by a one-point route, a second.
void SolverPlays(benchmark::State& state) {
    const levels::Route route{{engine::Vec2(-6.5f, 12)}};
    int plays = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(levels::Play(Level5(), route));
        ++plays;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["value"] = seconds > 0 ? plays / seconds : 0;
}
HAUL_FIGURE(SolverPlays, "solver.plays_per_second", "plays/s")->Iterations(40);

// solve-level 5 with its defaults (600 search plays, 100 perturbations a chosen route, 100 random drags).
void SolverLevel(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(levels::Solve(Level5()));
}
HAUL_FIGURE(SolverLevel, "solver.level", "s")->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace haul::bench
