// Tween runner figures: the cost of one frame's update per running tween, with 10,000 and 100,000 tweens on as
// many objects, and whether starting tweens allocates once the runner's pools are warm.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/empty_engine.h"
#include "bench/figure.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/transform.h"
#include "platform/tween/tween.h"

namespace {

using haul::engine::Transform;
using haul::engine::Vec3;
using haul::tween::TweenRunner;

constexpr int kTweens = 10000;

struct TweenWorld : haul::bench::EmptyEngine {
    std::vector<Transform*> objects;

    explicit TweenWorld(int count = kTweens) : EmptyEngine("haul-bench-tween", 7) {
        for (int i = 0; i < count; ++i) {
            Transform& t = scene().CreateObject("o")->transform();
            t.SetPosition(Vec3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
            objects.push_back(&t);
        }
    }
};

// Starts one tween per object; endless yoyo loops keep every tween running however long the benchmark takes.
using StartFn = void (*)(TweenRunner&, const std::vector<Transform*>&);

// World-position moves with the default ease, the library's most common tween.
void StartMoves(TweenRunner& runner, const std::vector<Transform*>& objects) {
    for (size_t i = 0; i < objects.size(); ++i) {
        Transform& t = *objects[i];
        const float seconds = 1.5f + 0.1f * static_cast<float>(i % 10);
        runner.Move(t, t.Position() + Vec3(0, 0, 5), seconds).SetLoops(-1, haul::tween::LoopType::Yoyo);
    }
}

// Every transform kind plus value tweens, in equal shares.
void StartMix(TweenRunner& runner, const std::vector<Transform*>& objects) {
    const std::vector<Vec3> points = {{1, 0, 1}, {2, 0, 3}, {0, 1, 4}, {-1, 0, 2}};
    for (size_t i = 0; i < objects.size(); ++i) {
        Transform& t = *objects[i];
        const float seconds = 1.5f + 0.1f * static_cast<float>(i % 10);
        haul::tween::TweenHandle h;
        switch (i % 10) {
            case 0:
                h = runner.Move(t, t.Position() + Vec3(0, 0, 5), seconds);
                break;
            case 1:
                h = runner.MoveAxis(t, haul::tween::Axis::Y, -3, seconds);
                break;
            case 2:
                h = runner.LocalMove(t, Vec3(1, 2, 3), seconds);
                break;
            case 3:
                h = runner.Rotate(t, Vec3(0, 120, 0), seconds);
                break;
            case 4:
                h = runner.LookAt(t, Vec3(50, 0, 50), seconds);
                break;
            case 5:
                h = runner.Scale(t, Vec3(1.3f), seconds);
                break;
            case 6:
                h = runner.ShakeScale(t, seconds, {0, 0.5f, 0}, 6, 100, true);
                break;
            case 7:
                h = runner.Path(t, points, seconds, haul::tween::PathType::CatmullRom, 10);
                break;
            case 8:
                h = runner.Path(t, points, seconds, haul::tween::PathType::Linear, 10);
                break;
            default:
                h = runner.FromTo(
                    haul::tween::Setter<float>::Free([](float v) { benchmark::DoNotOptimize(v); }), 0.0f,
                    1.0f, seconds);
                break;
        }
        h.SetLoops(-1, haul::tween::LoopType::Yoyo);
    }
}

void Measure(benchmark::State& state, StartFn start, int tweens = kTweens) {
    TweenWorld world(tweens);
    TweenRunner& runner = TweenRunner::For(*world.engine);
    // Warm-up: the pools grow to as many tweens once.
    start(runner, world.objects);
    runner.KillAll();
    const uint64_t growths = runner.Stats().storageGrowths;
    start(runner, world.objects);
    const auto growthsAfterWarmUp = static_cast<double>(runner.Stats().storageGrowths - growths);

    constexpr float kFrame = 1.0f / 60.0f;
    runner.Update(kFrame, kFrame);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        runner.Update(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
    if (runner.ActiveCount() != static_cast<size_t>(tweens))
        state.SkipWithError("tweens ended during the run");
    state.counters["value"] = ns / (static_cast<double>(state.iterations()) * tweens);
    // 0 when starting the tweens on warm pools allocated nothing.
    state.counters["pool_growths_after_warm_up"] = growthsAfterWarmUp;
}

// How many times the runner's pools grew while 10,000 tweens of every kind started on warmed-up pools (the
// pools are the runner's only allocations; 0 means starting tweens does not allocate).
void TweenStartPoolGrowths(benchmark::State& state) {
    TweenWorld world;
    TweenRunner& runner = TweenRunner::For(*world.engine);
    StartMix(runner, world.objects);
    runner.KillAll();
    uint64_t growths = 0;
    for (auto _ : state) {
        const uint64_t before = runner.Stats().storageGrowths;
        StartMix(runner, world.objects);
        growths += runner.Stats().storageGrowths - before;
        runner.KillAll();
    }
    state.counters["value"] = static_cast<double>(growths);
}
HAUL_FIGURE(TweenStartPoolGrowths, "tween.start_pool_growths_after_warm_up", "count");

void TweenUpdatePerTween(benchmark::State& state) {
    Measure(state, StartMoves);
}
HAUL_FIGURE(TweenUpdatePerTween, "tween.update_per_tween", "ns");

// The same moves on 100,000 objects: the tweens' records and their targets no longer fit in the caches.
void TweenUpdatePerTween100k(benchmark::State& state) {
    Measure(state, StartMoves, 100000);
}
HAUL_FIGURE(TweenUpdatePerTween100k, "tween.update_per_tween_100k", "ns");

void TweenUpdatePerTweenMixed(benchmark::State& state) {
    Measure(state, StartMix);
}
HAUL_FIGURE(TweenUpdatePerTweenMixed, "tween.update_per_tween_mixed", "ns");

}  // namespace
