// Figures of the composition framework: signal delivery and injection.

#include <filesystem>
#include <fstream>
#include <functional>

#include "bench/figure.h"
#include "framework/di/general_installer.h"
#include "framework/di/injected_mono.h"
#include "framework/di/mono_di.h"
#include "framework/framework_types.h"
#include "framework/runtime/wait_system.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace {

using namespace haul;

// The payload is one int passed by value, so delivery outweighs the handler's own work.
struct Tick : framework::ISignal {
    static constexpr std::string_view Name = "Tick";
    int Value = 0;
};

class Counter : public engine::Behaviour {
    HAUL_COMPONENT(Counter, engine::Behaviour);

public:
    int64_t sum = 0;
    void OnTick(Tick t) { sum += t.Value; }
};

// An engine on an empty scene in a scratch content dir, for the benches that need scene objects.
struct BenchEngine {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
    // The scene's JSON can be replaced by benches that need system components in place before they
    // add their own objects.
    explicit BenchEngine(const std::string& name, const std::string& sceneJson = R"({"objects": []})") {
        dir = std::filesystem::temp_directory_path() / ("haul-bench-" + name);
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "scene.json") << sceneJson;
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = dir;
        options.dataDir = dir / "data";
        engine = std::make_unique<engine::Engine>(options);
        // Must come before the load: the scene file names component types such as MonoDI, which
        // the engine can build only once they are registered.
        framework::RegisterFrameworkTypes(engine->components(), engine->assets());
        engine->LoadSceneFile(dir / "scenes" / "scene.json");
        // Carries out the requested load, so that scene() refers to the new scene.
        engine->Frame();
    }
    ~BenchEngine() {
        // The engine is destroyed before its content and data directories are deleted.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    engine::Scene& scene() { return *engine->ActiveScene(); }
};

// One iteration is one Fire that reaches four listeners, each on its own object. The bus is
// declared after the engine, so it is destroyed first, while the log and taps it was given still
// exist.
void SignalFire4(benchmark::State& state) {
    BenchEngine b("signal");
    Counter* counters[4];
    // A scene's bus as the container makes it: shown to its engine's taps (none here).
    framework::SignalBus bus(b.engine->log(), &framework::SignalTaps::Of(*b.engine));
    for (auto*& c : counters) {
        c = b.scene().CreateObject("listener")->AddComponent<Counter>();
        bus.Sub<&Counter::OnTick>(c);
    }
    Tick tick;
    tick.Value = 1;
    for (auto _ : state) {
        bus.Fire(tick);
        // Makes the compiler treat the sums as observed, so it cannot fold many iterations into
        // one addition.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters[0]->sum);
}
HAUL_FIGURE(SignalFire4, "signal.fire4", "ns");

// Calls the same handler on the same kind of components through four std::function objects. The
// ratio to the figure therefore shows what the bus adds over a plain loop of indirect calls.
void StdFunctionLoop4(benchmark::State& state) {
    BenchEngine b("signal-baseline");
    std::vector<std::function<void(Tick)>> listeners;
    Counter* first = nullptr;
    for (int i = 0; i < 4; ++i) {
        Counter* c = b.scene().CreateObject("listener")->AddComponent<Counter>();
        if (!first) first = c;
        listeners.push_back([c](Tick t) { c->OnTick(t); });
    }
    Tick tick;
    tick.Value = 1;
    for (auto _ : state) {
        for (auto& f : listeners)
            f(tick);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(first->sum);
}
HAUL_BASELINE(StdFunctionLoop4, "signal.fire4", "std_function_loop4");

// A component with the slots a typical game component has.
class Wired : public framework::InjectedMono {
    HAUL_COMPONENT(Wired, framework::InjectedMono);

public:
    // The two slots are filled by the installer in the measured benchmark and by Set in the
    // baseline.
    framework::In<framework::WaitSystem> waits;
    framework::Get<engine::Transform> own;
    int started = 0;
    // Both hooks change the counter, so neither is an empty call.
    void OnSyncStart() override { ++started; }
    void OnSyncAfterStart() override { ++started; }
};

constexpr int kComponents = 1000;

// The scene owns the components; the returned pointers are valid only while b and its scene live.
std::vector<Wired*> MakeWired(BenchEngine& b) {
    std::vector<Wired*> wired;
    for (int i = 0; i < kComponents; ++i)
        wired.push_back(b.scene().CreateObject("c")->AddComponent<Wired>());
    return wired;
}

// The container that InjectStart1000 asks for and the WaitSystem that both benchmarks use come
// from this scene.
const char* kSystemScene = R"({"objects": [{"name": "System", "components": [{"type": "MonoDI"},
    {"type": "WaitSystem"}, {"type": "SceneProgression"}, {"type": "AnalyticsHandler"}]}]})";

void InjectStart1000(benchmark::State& state) {
    BenchEngine b("inject", kSystemScene);
    std::vector<Wired*> wired = MakeWired(b);
    framework::MonoDI* container = framework::MonoDI::Instance(b.scene());
    // Fetched once, outside the loop, so the time covers injecting from the list and not obtaining
    // it.
    const auto& list = container->InjectionList();
    framework::GeneralInstaller installer;
    for (auto _ : state) {
        for (Wired* w : wired) {
            // Injection comes before the start hooks, so that a hook finds its slots filled. One
            // iteration does this for all 1,000 components, and the figure is the time for the
            // whole batch.
            installer.Inject(*w, list);
            w->OnSyncStart();
            w->OnSyncStartInternal();
        }
        state.PauseTiming();
        // Run with the timer stopped, so the frame's cost stays out of the figure. Without it, the
        // routines started by each pass would pile up over the iterations.
        b.engine->Frame();  // the last-call routines end
        state.ResumeTiming();
    }
}
HAUL_FIGURE(InjectStart1000, "di.inject_start_1000", "ms");

// The same fields assigned and the same hooks run by hand, without the container.
void AssignByHand1000(benchmark::State& state) {
    BenchEngine b("inject-baseline", kSystemScene);
    std::vector<Wired*> wired = MakeWired(b);
    // Looked up before the loop, so the baseline times only assignments and hook calls.
    auto* waits = b.scene().FindObject("System")->GetComponent<framework::WaitSystem>();
    for (auto _ : state) {
        for (Wired* w : wired) {
            w->waits.Set(waits);
            w->own.Set(&w->transform());
            w->OnSyncStart();
            w->OnSyncAfterStart();
        }
        benchmark::ClobberMemory();
    }
}
HAUL_BASELINE(AssignByHand1000, "di.inject_start_1000", "assign_by_hand");

}  // namespace
