#include <chrono>
#include <cmath>

#include "bench/figure.h"
#include "platform/rope/rope_solver.h"

namespace {

using haul::engine::Vec3;
using haul::rope::EndMode;
using haul::rope::RopeSolver;

constexpr float kDt = 0.02f;

// A 200-particle rope lying on the ground, its end dragged round in a circle so every constraint works.
RopeSolver DraggedRope(int iterations) {
    haul::rope::RopeSettings settings;
    settings.Iterations = iterations;
    RopeSolver rope(settings);
    rope.Build(Vec3(0), Vec3(0, 0.5f, 99.5f), 99.5f);
    rope.SetEndMode(EndMode::Pinned);
    return rope;
}

void MoveEnd(RopeSolver& rope, int step) {
    const float a = static_cast<float>(step) * 0.05f;
    rope.SetEndTarget(Vec3(20 * std::sin(a), 0.5f, 90 + 10 * std::cos(a)));
}

// One 200-particle step of 10 iterations.
void RopeStep200x10(benchmark::State& state) {
    RopeSolver rope = DraggedRope(10);
    int step = 0;
    for (auto _ : state) {
        MoveEnd(rope, ++step);
        rope.Step(kDt);
        benchmark::DoNotOptimize(rope.Positions().data());
    }
}
HAUL_FIGURE(RopeStep200x10, "rope.step_200x10", "us")->Unit(benchmark::kMicrosecond);

// ns per particle per solver iteration, over the same steps.
void RopeStepPerParticleIteration(benchmark::State& state) {
    RopeSolver rope = DraggedRope(10);
    int step = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        MoveEnd(rope, ++step);
        rope.Step(kDt);
        benchmark::DoNotOptimize(rope.Positions().data());
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double work = static_cast<double>(state.iterations()) * static_cast<double>(rope.ParticleCount()) *
                        rope.Settings().Iterations;
    state.counters["value"] = ns / work;
}
HAUL_FIGURE(RopeStepPerParticleIteration, "rope.step_per_particle_iteration", "ns");

}  // namespace
