/*
 * Measures the engine's own overhead: bare frames, a scene-wide component lookup, the per-frame
 * callback walk, and loading and unloading a large scene. Each benchmark builds its world before
 * the timed loop, so only the work inside the loop counts. The lookup is paired with a
 * hand-written loop over the same number of components, which gives its time a scale. The lookup
 * and the walk also check their results after the loop and turn a wrong one into an error.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "bench/empty_engine.h"
#include "bench/figure.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/scene.h"

namespace {

using haul::bench::EmptyEngine;
using haul::engine::Behaviour;
using haul::engine::Scene;

// Headless frames of an empty scene per wall second.
void EngineFramesPerSecond(benchmark::State& state) {
    EmptyEngine world("haul-bench-engine");
    for (auto _ : state)
        world.engine->Frame();
    // The rate flag makes the library divide the iteration count by the run's time, which turns
    // one frame per iteration into frames per second.
    state.counters["value"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
HAUL_FIGURE(EngineFramesPerSecond, "engine.frames_per_second", "frames/s");

// [SECTION] Scene-wide lookups: 10,000 objects, 100 roots of 99 children each, every object with one component
// of one of 20 kinds; find every component of one kind.

constexpr int kLookupObjects = 10000;
constexpr int kLookupKinds = 20;
constexpr int kLookupPerRoot = 100;
constexpr int kWantedKind = 7;

// Each N makes a type of its own, so a lookup by type can tell the kinds apart.
template <int N>
class Kind : public Behaviour {
    HAUL_COMPONENT(Kind, Behaviour);

public:
    int payload = N;
};

// Turns a runtime number into a compile-time type: the fold compares kind with each N in turn and
// adds a component only where they match. With kind 7 and the sequence 0 to 19, only Kind<7> is
// added; a kind outside the sequence adds nothing.
template <int... N>
void AddKind(haul::engine::SceneObject& object, int kind, std::integer_sequence<int, N...>) {
    ((kind == N ? (void)object.AddComponent<Kind<N>>() : (void)0), ...);
}

void EngineFindComponents10000(benchmark::State& state) {
    EmptyEngine world("haul-bench-find");
    Scene& scene = world.scene();
    haul::engine::Transform* root = nullptr;
    for (int i = 0; i < kLookupObjects; ++i) {
        // Objects 0, 100, 200 and so on get no parent and become the root for the 99 that follow,
        // so root is set before the first child needs it.
        haul::engine::SceneObject* o = scene.CreateObject("o", i % kLookupPerRoot == 0 ? nullptr : root);
        if (i % kLookupPerRoot == 0) root = &o->transform();
        AddKind(*o, i % kLookupKinds, std::make_integer_sequence<int, kLookupKinds>());
    }
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Kind<kWantedKind>*> all = scene.FindComponents<Kind<kWantedKind>>();
        found = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    // 10,000 objects over 20 kinds give 500 matches. Any other number fails the benchmark, so a
    // lookup that skips components cannot pass as a fast one.
    if (found != kLookupObjects / kLookupKinds) state.SkipWithError("the lookup missed components");
}
HAUL_FIGURE(EngineFindComponents10000, "engine.find_components_10000", "us");

// The same search written by hand: one loop over a vector of the components, each with its kind in a field.
struct PlainComponent {
    int kind = 0;
    bool active = true;
};

void HandLoopOverComponents(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainComponent>> storage;
    std::vector<PlainComponent*> components;
    for (int i = 0; i < kLookupObjects; ++i) {
        // Each component is its own allocation, so the loop follows pointers instead of reading
        // one packed array.
        storage.push_back(std::make_unique<PlainComponent>(PlainComponent{i % kLookupKinds, true}));
        components.push_back(storage.back().get());
    }
    for (auto _ : state) {
        // A new vector in each iteration, as the engine's lookup returns one, so both sides pay
        // for growing it.
        std::vector<PlainComponent*> all;
        for (PlainComponent* c : components)
            if (c->active && c->kind == kWantedKind) all.push_back(c);
        benchmark::DoNotOptimize(all.data());
    }
}
HAUL_BASELINE(HandLoopOverComponents, "engine.find_components_10000", "hand_loop_10000");

// [SECTION] The frame walk: 100,000 behaviours with a per-frame callback; ns per behaviour and frame.

constexpr int kWalkBehaviours = 100000;

class Ticker : public Behaviour {
    HAUL_COMPONENT(Ticker, Behaviour);

public:
    void OnFrame() override { ++ticks; }
    uint64_t ticks = 0;
};

void EngineFrameWalk100000(benchmark::State& state) {
    EmptyEngine world("haul-bench-walk");
    Scene& scene = world.scene();
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kWalkBehaviours; ++i)
        tickers.push_back(scene.CreateObject("t")->AddComponent<Ticker>());
    world.engine->Frame();  // their first frame
    // The clock is read by hand because the figure is per behaviour, not per iteration. 10 frames
    // taking 5,000,000 ns come to 5,000,000 / (10 * 100,000) = 5 ns.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.engine->Frame();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // The frame run before the loop may add a tick too, so the count can exceed the iterations but
    // must not fall below them.
    if (tickers.back()->ticks < static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a behaviour missed its frames");
    state.counters["value"] = ns / (static_cast<double>(state.iterations()) * kWalkBehaviours);
}
HAUL_FIGURE(EngineFrameWalk100000, "engine.frame_walk_100000", "ns");

// Loading and unloading a scene of 100,000 lights (2,000 objects of 50): the lights' bookkeeping must stay
// close to linear.
void LoadLights100k(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "haul-bench-lights";
    std::filesystem::create_directories(dir / "scenes");
    std::string lights, objects;
    // The comma goes before every item but the first, since JSON allows none at the end. The 50
    // lights are built once and repeated in 2,000 objects, which makes 100,000.
    for (int i = 0; i < 50; ++i)
        lights += std::string(i ? "," : "") + R"({"type": "Light"})";
    for (int i = 0; i < 2000; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "L", "components": [)" + lights + "]}";
    std::ofstream(dir / "scenes" / "lights.json") << R"({"objects": [)" << objects << "]}";
    std::ofstream(dir / "scenes" / "empty.json") << R"({"objects": []})";
    haul::engine::EngineOptions options;
    options.logToStderr = false;
    options.contentDir = dir;
    options.dataDir = dir / "data";
    haul::engine::Engine engine(options);
    for (auto _ : state) {
        engine.LoadSceneFile(dir / "scenes" / "lights.json");
        engine.Frame();
        // Replacing the lights with the empty scene puts their unloading inside the measured time,
        // and the next iteration starts from an empty scene again.
        engine.LoadSceneFile(dir / "scenes" / "empty.json");
        engine.Frame();
    }
    std::filesystem::remove_all(dir);
}
HAUL_FIGURE(LoadLights100k, "content.load_lights_100000", "ms")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
