// physics.triggers_2000: one physics step of a scene with 2,000 colliders (1,700 static triggers and
// obstacles spread over a 100 x 100 field, 300 kinematic runners carried by MovePosition every step), with
// the grid broadphase, against the same step with every pair of colliders tested.
// physics.raycast_2000: one 30 m ray across the same field between two steps.
// physics.step_static/9000: what 9,000 static colliders add to a step, per collider: 100 kinematic runners pace
// a 300 x 300 field, once bare and once with posts, walls and stones standing on it, stepped side by side.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "bench/figure.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigid_body.h"

namespace haul::bench {
namespace {

using engine::Vec3;

// An engine with its own temporary content folder and a scene filled in code. The constructor does
// all the building, so a benchmark that creates the field before its loop times only what it calls
// afterwards.
class TriggerField {
public:
    // Statics and runners together: 2,000 less 300 runners leaves 1,700 statics.
    static constexpr int kColliders = 2000;
    static constexpr int kRunners = 300;

    // The seeds are fixed, so the grid and the brute-force search are measured on the same field.
    explicit TriggerField(engine::PairSearch search) {
        std::string dirName = "haul-physics-bench-";
        dirName += std::to_string(::getpid());
        _dir = std::filesystem::temp_directory_path() / dirName;
        std::filesystem::create_directories(_dir / "content");
        std::filesystem::create_directories(_dir / "data");
        std::ofstream(_dir / "content" / "field.json") << R"({"objects": []})";
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = _dir / "content";
        options.dataDir = _dir / "data";
        options.seed = 1;
        _engine = std::make_unique<engine::Engine>(options);
        _engine->LoadSceneFile(_dir / "content" / "field.json");
        _engine->Frame();
        engine::Scene& scene = *_engine->ActiveScene();

        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> field(-50, 50), height(0, 2), size(0.5f, 2), turn(0, 360);
        for (int i = 0; i < kColliders - kRunners; ++i) {
            std::string name = "Static";
            name += std::to_string(i);
            engine::SceneObject* o = scene.CreateObject(name);
            o->transform().SetPosition(Vec3(field(rng), height(rng), field(rng)));
            o->transform().SetEulerAngles(Vec3(0, turn(rng), 0));
            engine::Collider* c;
            // Odd indices are boxes and even ones spheres. Halving the size for the radius gives
            // spheres the same 0.5 to 2 span across as a box side.
            if (i % 2) {
                auto* box = o->AddComponent<engine::BoxCollider>();
                box->Size = Vec3(size(rng), size(rng), size(rng));
                c = box;
            } else {
                auto* sphere = o->AddComponent<engine::SphereCollider>();
                sphere->Radius = size(rng) * 0.5f;
                c = sphere;
            }
            // Two of every three statics are triggers: 1,133 of the 1,700, with 567 left as solid
            // obstacles. Since 2 and 3 share no factor, both shapes occur in both roles.
            c->IsTrigger = i % 3 != 0;
        }
        std::uniform_real_distribution<float> stride(-0.3f, 0.3f);
        for (int i = 0; i < kRunners; ++i) {
            std::string name = "Runner";
            name += std::to_string(i);
            engine::SceneObject* o = scene.CreateObject(name);
            o->transform().SetPosition(Vec3(field(rng), 1, field(rng)));
            auto* body = o->AddComponent<engine::RigidBody>();
            body->SetKinematic(true);
            o->AddComponent<engine::CapsuleCollider>()->Radius = 0.4f;
            _runners.push_back(body);
            _strides.push_back(Vec3(stride(rng), 0, stride(rng)));
        }
        // The search is chosen before the first step, and that step is taken here, so that the
        // first pass over freshly created colliders stays out of the timed loop.
        physics().SetPairSearch(search);
        physics().Step(0.02f);
        physics().DispatchContacts();
    }

    // The engine goes first, since its content and data folders lie in the directory being
    // removed. The error_code overload reports a failed removal without throwing from a
    // destructor.
    ~TriggerField() {
        _engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    engine::PhysicsWorld& physics() { return _engine->physics(); }

    // Runners pace back and forth, so the field stays the same size however long the benchmark runs.
    void Step() {
        // Steps 0 to 19 go forward and 20 to 39 back, so a runner is home again after 40. With
        // strides of at most 0.3 per axis it strays no more than 6 units along either.
        const float sign = (_steps++ / 20) % 2 ? -1.0f : 1.0f;
        for (size_t i = 0; i < _runners.size(); ++i)
            _runners[i]->MovePosition(_runners[i]->Position() + _strides[i] * sign);
        physics().Step(0.02f);
        physics().DispatchContacts();
    }

private:
    std::filesystem::path _dir;
    std::unique_ptr<engine::Engine> _engine;
    // Pointers to components that belong to the scene, usable only while _engine lives. _strides
    // runs parallel: entry i is the move of runner i.
    std::vector<engine::RigidBody*> _runners;
    std::vector<Vec3> _strides;
    int _steps = 0;
};

// Shared by the figure and its baseline, so that the search is the only difference between them.
// Google Benchmark may call it several times with growing iteration counts, and each call builds a
// new field.
void Run(benchmark::State& state, engine::PairSearch search) {
    TriggerField field(search);
    size_t touching = 0;
    for (auto _ : state) {
        field.Step();
        touching += field.physics().TouchingContactCount();
    }
    benchmark::DoNotOptimize(touching);
    // kAvgIterations divides the sum by the iterations, giving contacts per step. As the counter
    // is not called "value", the reporter still takes the time as the figure.
    state.counters["touching"] =
        benchmark::Counter(static_cast<double>(touching), benchmark::Counter::kAvgIterations);
}

void BM_Triggers2000Grid(benchmark::State& state) {
    Run(state, engine::PairSearch::Grid);
}
void BM_Triggers2000BruteForce(benchmark::State& state) {
    Run(state, engine::PairSearch::BruteForce);
}

// Rays of 30 m across the field in every direction, between steps (the colliders as the last step left
// them).
void BM_Raycast2000(benchmark::State& state) {
    // Stepped once and then left alone, so each ray meets the same colliders and no physics step
    // is timed.
    TriggerField field(engine::PairSearch::Grid);
    field.Step();
    std::mt19937 rng(5);
    // Here turn is in radians, a full circle for cos and sin, unlike the 0 to 360 given to
    // SetEulerAngles.
    std::uniform_real_distribution<float> at(-45, 45), turn(0, 6.2831853f);
    std::vector<engine::Ray> rays;
    // Rays are prepared beforehand to keep random numbers and trigonometry out of the timing; the
    // loop goes round these 256. They run level at height 1, where the runners are.
    for (int i = 0; i < 256; ++i) {
        const float a = turn(rng);
        rays.push_back(engine::Ray{Vec3(at(rng), 1, at(rng)), Vec3(std::cos(a), 0, std::sin(a))});
    }
    size_t hits = 0, next = 0;
    for (auto _ : state) {
        engine::RaycastHit hit;
        hits += field.physics().Raycast(rays[next++ % rays.size()], 30, hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}

// Like TriggerField, but on a wider field and with the number of statics left to the caller, so
// that 0 gives a field of runners alone.
class StaticField {
public:
    static constexpr int kRunners = 100;

    explicit StaticField(int statics) {
        // The count is part of the name because BM_StepStatic keeps two fields alive in one
        // process; with the process id alone they would share a folder, and the first destroyed
        // would delete the other's.
        _dir = std::filesystem::temp_directory_path() /
               ("haul-physics-static-bench-" + std::to_string(::getpid()) + "-" + std::to_string(statics));
        std::filesystem::create_directories(_dir / "content");
        std::ofstream(_dir / "content" / "field.json") << R"({"objects": []})";
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = _dir / "content";
        options.dataDir = _dir / "data";
        _engine = std::make_unique<engine::Engine>(options);
        _engine->LoadSceneFile(_dir / "content" / "field.json");
        _engine->Frame();
        engine::Scene& scene = *_engine->ActiveScene();
        std::mt19937 rng(9000);
        std::uniform_real_distribution<float> field(-150, 150), size(0.3f, 1.5f), turn(0, 360);
        for (int i = 0; i < statics; ++i) {
            engine::SceneObject* o = scene.CreateObject("Static");
            o->transform().SetPosition(Vec3(field(rng), 0.5f, field(rng)));
            o->transform().SetEulerAngles(Vec3(0, turn(rng), 0));
            // The shapes take turns, so 9,000 statics make 3,000 of each. Boxes are stretched to
            // between 1.2 and 6 units long, while capsules and spheres have radii of 0.15 to 0.75.
            switch (i % 3) {
                case 0:
                    o->AddComponent<engine::CapsuleCollider>()->Radius = size(rng) * 0.5f;
                    break;
                case 1:
                    o->AddComponent<engine::BoxCollider>()->Size = Vec3(size(rng) * 4, 1, size(rng));
                    break;
                default:
                    o->AddComponent<engine::SphereCollider>()->Radius = size(rng) * 0.5f;
                    break;
            }
        }
        std::uniform_real_distribution<float> stride(-0.3f, 0.3f);
        for (int i = 0; i < kRunners; ++i) {
            engine::SceneObject* o = scene.CreateObject("Runner");
            o->transform().SetPosition(Vec3(field(rng), 1, field(rng)));
            auto* body = o->AddComponent<engine::RigidBody>();
            body->SetKinematic(true);
            o->AddComponent<engine::CapsuleCollider>()->Radius = 0.4f;
            _runners.push_back(body);
            _strides.push_back(Vec3(stride(rng), 0, stride(rng)));
        }
        // Takes the first step over the new colliders before any timing. It counts in _steps, so
        // the first forward leg has 19 steps left for the caller.
        Step();
    }
    ~StaticField() {
        _engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    void Step() {
        // Same pacing as in TriggerField: 20 steps out, 20 back.
        const float sign = (_steps++ / 20) % 2 ? -1.0f : 1.0f;
        for (size_t i = 0; i < _runners.size(); ++i)
            _runners[i]->MovePosition(_runners[i]->Position() + _strides[i] * sign);
        _engine->physics().Step(0.02f);
        _engine->physics().DispatchContacts();
    }

private:
    std::filesystem::path _dir;
    std::unique_ptr<engine::Engine> _engine;
    std::vector<engine::RigidBody*> _runners;
    std::vector<Vec3> _strides;
    int _steps = 0;
};

void BM_StepStatic(benchmark::State& state) {
    const int statics = static_cast<int>(state.range(0));
    // Both fields are stepped in turn within each iteration, so a change in the machine's speed
    // during the run falls on both sides of the subtraction.
    StaticField bare(0), full(statics);
    using Clock = std::chrono::steady_clock;
    Clock::duration without{}, with{};
    for (auto _ : state) {
        const auto start = Clock::now();
        bare.Step();
        const auto between = Clock::now();
        full.Step();
        with += Clock::now() - between;
        without += between - start;
    }
    const double extra = std::chrono::duration<double, std::nano>(with - without).count();
    // Extra time per step and per static: if a bare step takes 50 us and a full one 140 us, the
    // 90,000 ns between them over 9,000 colliders give 10 ns. Google Benchmark's own time would
    // cover both fields, hence the "value" counter, already in ns as registered. The argument must
    // not be 0, as it is a divisor here.
    state.counters["value"] = extra / static_cast<double>(state.iterations()) / statics;
}

}  // namespace

// The argument reaches BM_StepStatic as state.range(0) and becomes the "/9000" of the printed
// name.
HAUL_FIGURE(BM_StepStatic, "physics.step_static", "ns")->Arg(9000);
HAUL_FIGURE(BM_Raycast2000, "physics.raycast_2000", "us")->Unit(benchmark::kMicrosecond);
HAUL_FIGURE(BM_Triggers2000Grid, "physics.triggers_2000", "us")->Unit(benchmark::kMicrosecond);
// The figure name must match the one registered above exactly, or no ratio is printed. A ratio
// below 1 means the grid is faster: 0.1 is a tenth of the brute-force time.
HAUL_BASELINE(BM_Triggers2000BruteForce, "physics.triggers_2000", "brute_force_pairs")
    ->Unit(benchmark::kMicrosecond);

}  // namespace haul::bench
