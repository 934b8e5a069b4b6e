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

// A rope laid through a slalom of posts, one every unit along it on alternate sides, each of them pressing on
// the rope (the rope bends round every one), one fixed step of 10 iterations while its end moves about beyond
// the last post. 20 posts take the 41 particles of the levels' ropes (20 units). `distant` more posts stand
// far from the rope, where it never goes.
RopeSolver RopeAmongPosts(int posts, bool withPosts, int distant = 0) {
    haul::rope::RopeSettings settings;
    settings.Iterations = 10;
    settings.GroundHeight = 0.15f;
    settings.Radius = 0.14f;
    RopeSolver rope(settings);
    const auto length = static_cast<float>(posts);
    rope.Build(Vec3(0, 0.15f, 0), Vec3(0, 0.5f, length + 1), length);
    rope.SetEndMode(EndMode::Pinned);
    std::vector<haul::physics::WorldShape> shapes;
    for (int i = 0; i < posts; ++i) {
        const float z = 1.0f + static_cast<float>(i);
        const float x = (i % 2 ? 1.0f : -1.0f) * 0.5f;
        shapes.push_back(haul::physics::WorldShape::Capsule(Vec3(x, -1, z), Vec3(x, 2, z), 0.4f));
    }
    for (int i = 0; i < distant; ++i) {
        const float x = 40.0f + 2.0f * static_cast<float>(i % 50), z = 2.0f * static_cast<float>(i / 50);
        shapes.push_back(haul::physics::WorldShape::Capsule(Vec3(x, -1, z), Vec3(x, 2, z), 0.4f));
    }
    if (withPosts) rope.SetObstacles(shapes);
    for (int step = 0; step < 100; ++step)
        rope.Step(kDt);
    return rope;
}

void MoveEndBeyondThePosts(RopeSolver& rope, int step) {
    const float a = static_cast<float>(step) * 0.05f;
    const float beyond = rope.RestLength() + 1.5f;
    rope.SetEndTarget(Vec3(0.8f * std::sin(a), 0.5f, beyond + 0.5f * std::cos(a)));
}

void RopeStepObstacles(benchmark::State& state, int posts, bool withPosts, int distant = 0) {
    RopeSolver rope = RopeAmongPosts(posts, withPosts, distant);
    int step = 0;
    for (auto _ : state) {
        MoveEndBeyondThePosts(rope, ++step);
        rope.Step(kDt);
        benchmark::DoNotOptimize(rope.Positions().data());
    }
}
void RopeStepAmongPosts(benchmark::State& state) {
    RopeStepObstacles(state, 20, true);
}
void RopeStepWithoutPosts(benchmark::State& state) {
    RopeStepObstacles(state, 20, false);
}
HAUL_FIGURE(RopeStepAmongPosts, "rope.step_obstacles", "us")->Unit(benchmark::kMicrosecond);
HAUL_BASELINE(RopeStepWithoutPosts, "rope.step_obstacles", "no_obstacles")->Unit(benchmark::kMicrosecond);

// What one touching post adds to a step (us), with 100 of them on a 100-unit rope: the same steps with and
// without the posts, side by side.
void RopeStepObstacles100(benchmark::State& state) {
    constexpr int kPosts = 100;
    RopeSolver among = RopeAmongPosts(kPosts, true), bare = RopeAmongPosts(kPosts, false);
    using Clock = std::chrono::steady_clock;
    Clock::duration with{}, without{};
    int step = 0;
    for (auto _ : state) {
        ++step;
        const auto start = Clock::now();
        MoveEndBeyondThePosts(bare, step);
        bare.Step(kDt);
        const auto between = Clock::now();
        MoveEndBeyondThePosts(among, step);
        among.Step(kDt);
        with += Clock::now() - between;
        without += between - start;
    }
    const double extra = std::chrono::duration<double, std::micro>(with - without).count();
    state.counters["value"] = extra / static_cast<double>(state.iterations()) / kPosts;
}
HAUL_FIGURE(RopeStepObstacles100, "rope.step_obstacles_100", "us");

// The 20-post slalom with 2,000 more posts far from the rope, against the same with 20 far ones: what posts
// the rope never comes near cost it.
void RopeStepDistantPosts2000(benchmark::State& state) {
    RopeStepObstacles(state, 20, true, 2000);
}
void RopeStepDistantPosts20(benchmark::State& state) {
    RopeStepObstacles(state, 20, true, 20);
}
HAUL_FIGURE(RopeStepDistantPosts2000, "rope.step_distant_posts_2000", "us")->Unit(benchmark::kMicrosecond);
HAUL_BASELINE(RopeStepDistantPosts20, "rope.step_distant_posts_2000", "distant_posts_20")
    ->Unit(benchmark::kMicrosecond);

// How far a long rope stretches under its own weight: 1,000 particles, rest length 100, hanging straight down
// from its pinned top, released from rest with the levels' solver settings; its path length over its rest
// length after 10 s.
void RopeStretch1000(benchmark::State& state) {
    haul::rope::RopeSettings settings;
    settings.SegmentLength = 0.1f;
    settings.Iterations = 10;
    settings.MaxSpeed = 20;
    settings.Radius = 0.14f;
    settings.EndRadius = 0.35f;
    settings.CollideWithGround = false;
    double stretch = 0;
    for (auto _ : state) {
        RopeSolver rope(settings);
        rope.Build(Vec3(0, 0, 0), Vec3(0, -100, 0), 100);
        rope.SetEndMode(EndMode::Free);
        for (int step = 0; step < 500; ++step)
            rope.Step(kDt);
        stretch = rope.PathLength() / rope.RestLength();
        benchmark::DoNotOptimize(stretch);
    }
    state.counters["value"] = stretch;
}
HAUL_FIGURE(RopeStretch1000, "rope.stretch_1000", "x")->Iterations(1);

}  // namespace
