#include <chrono>
#include <cmath>
#include <vector>

#include "bench/figure.h"
#include "platform/rope/rope_solver.h"

namespace {

using haul::engine::Vec3;
using haul::rope::EndMode;
using haul::rope::RopeSolver;

constexpr float kDt = 0.02f;

// A rope of `particles` lying on the ground, its end dragged round in a circle so every constraint works. 41
// particles is the size of the levels' ropes (20 units).
RopeSolver DraggedRope(int iterations, int particles) {
    haul::rope::RopeSettings settings;
    settings.Iterations = iterations;
    settings.GroundHeight = 0.15f;
    settings.Radius = 0.14f;
    RopeSolver rope(settings);
    const float length = 0.5f * static_cast<float>(particles - 1);
    rope.Build(Vec3(0, 0.15f, 0), Vec3(0, 0.5f, length), length);
    rope.SetEndMode(EndMode::Pinned);
    return rope;
}

void MoveEnd(RopeSolver& rope, int step) {
    const float a = static_cast<float>(step) * 0.05f;
    const float length = rope.RestLength();
    rope.SetEndTarget(Vec3(0.2f * length * std::sin(a), 0.5f, 0.9f * length + 0.1f * length * std::cos(a)));
}

// One 200-particle step of 10 iterations.
void RopeStep200x10(benchmark::State& state) {
    RopeSolver rope = DraggedRope(10, 200);
    int step = 0;
    for (auto _ : state) {
        MoveEnd(rope, ++step);
        rope.Step(kDt);
        benchmark::DoNotOptimize(rope.Positions().data());
    }
}
HAUL_FIGURE(RopeStep200x10, "rope.step_200x10", "us")->Unit(benchmark::kMicrosecond);

// ns per particle per solver iteration of a 41-particle rope, over the same steps.
void RopeStepPerParticleIteration(benchmark::State& state) {
    RopeSolver rope = DraggedRope(10, 41);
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

// A 41-particle rope laid through a slalom of 20 posts, one every unit along it on alternate sides, each of them
// pressing on the rope (the rope bends round every one), one fixed step of 10 iterations while its end moves
// about beyond the last post; the baseline is the same rope on the same field with no obstacles.
RopeSolver RopeAmongPosts(bool posts) {
    haul::rope::RopeSettings settings;
    settings.Iterations = 10;
    settings.GroundHeight = 0.15f;
    settings.Radius = 0.14f;
    RopeSolver rope(settings);
    rope.Build(Vec3(0, 0.15f, 0), Vec3(0, 0.5f, 21), 20);
    rope.SetEndMode(EndMode::Pinned);
    std::vector<haul::physics::WorldShape> shapes;
    for (int i = 0; i < 20; ++i) {
        const float z = 1.0f + static_cast<float>(i);
        const float x = (i % 2 ? 1.0f : -1.0f) * 0.5f;
        shapes.push_back(haul::physics::WorldShape::Capsule(Vec3(x, -1, z), Vec3(x, 2, z), 0.4f));
    }
    if (posts) rope.SetObstacles(shapes);
    for (int step = 0; step < 100; ++step)
        rope.Step(kDt);
    return rope;
}

void MoveEndBeyondThePosts(RopeSolver& rope, int step) {
    const float a = static_cast<float>(step) * 0.05f;
    rope.SetEndTarget(Vec3(0.8f * std::sin(a), 0.5f, 21.5f + 0.5f * std::cos(a)));
}

void RopeStepObstacles(benchmark::State& state, bool posts) {
    RopeSolver rope = RopeAmongPosts(posts);
    int step = 0;
    for (auto _ : state) {
        MoveEndBeyondThePosts(rope, ++step);
        rope.Step(kDt);
        benchmark::DoNotOptimize(rope.Positions().data());
    }
}
void RopeStepAmongPosts(benchmark::State& state) {
    RopeStepObstacles(state, true);
}
void RopeStepWithoutPosts(benchmark::State& state) {
    RopeStepObstacles(state, false);
}
HAUL_FIGURE(RopeStepAmongPosts, "rope.step_obstacles", "us")->Unit(benchmark::kMicrosecond);
HAUL_BASELINE(RopeStepWithoutPosts, "rope.step_obstacles", "no_obstacles")->Unit(benchmark::kMicrosecond);

}  // namespace
