// render.frame_followers_N: one rendered frame (gathering, shadow map, main pass, UI) of N follower
// characters on the field, instanced against one draw call per object. Offscreen, so the figures come from
// whatever GL the machine has (Mesa's software rasteriser on a headless box); skipped when no GL context can
// be made.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/figure.h"
#include "platform/backend/backend.h"
#include "platform/backend/offscreen/offscreen_context.h"
#include "platform/engine/components/animator.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/components/light.h"
#include "platform/engine/components/material.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/render/host.h"
#include "platform/render/renderer.h"

namespace {

using haul::engine::Vec3;

// Members are destroyed in reverse order, so the host, which is built on the engine, goes before
// it; keep the engine declared first.
struct Field {
    std::unique_ptr<haul::engine::Engine> engine;
    std::unique_ptr<haul::render::Host> host;
};

// A camera over a field with N capsule followers in rows, half of each side, running.
std::unique_ptr<Field> MakeField(int followers, const std::filesystem::path& dir, std::string& error) {
    auto field = std::make_unique<Field>();
    haul::engine::EngineOptions options;
    options.logToStderr = false;
    options.headless = true;
    options.contentDir = HAUL_BENCH_CONTENT_DIR;
    options.dataDir = dir;
    field->engine = std::make_unique<haul::engine::Engine>(options);
    haul::engine::Engine& engine = *field->engine;
    // Building the surface or the host may throw; the message then goes to the caller through
    // `error`, and the half-built field is destroyed on return.
    try {
        field->host = std::make_unique<haul::render::Host>(
            engine, haul::backend::MakeOffscreenSurface(720, 1280, false),
            haul::render::HostOptions{.msaaSamples = 0});
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    const std::filesystem::path sceneFile = dir / "empty.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded. The directory must already exist; FrameFollowers creates it.
    std::ofstream(sceneFile) << "{\"objects\": []}";
    engine.LoadSceneFile(sceneFile);
    engine.Frame();
    haul::engine::Scene& scene = *engine.ActiveScene();
    auto* cam = scene.CreateObject("Camera");
    cam->SetTag(haul::engine::Camera::kMainTag);
    cam->transform().SetPosition(Vec3(0, 22, -18));
    cam->transform().SetEulerAngles(Vec3(42, 0, 0));
    cam->AddComponent<haul::engine::Camera>()->FarClip = 400;
    auto* sun = scene.CreateObject("Sun");
    sun->transform().SetEulerAngles(Vec3(45, 30, 0));
    sun->AddComponent<haul::engine::Light>();
    auto* ground = scene.CreateObject("Ground")->AddComponent<haul::engine::MeshRenderer>();
    ground->Mesh = haul::engine::MeshKind::Plane;
    ground->transform().SetLocalScale(Vec3(6, 1, 12));
    ground->CastShadows = false;
    ground->SharedMaterial = engine.resources().Load<haul::engine::Material>("MatGround");
    auto ally = engine.resources().Load<haul::engine::Material>("MatAlly");
    auto enemy = engine.resources().Load<haul::engine::Material>("MatEnemy");
    auto* crowd = scene.CreateObject("Crowd");
    // 200 followers make 10 rows of 20, 2,000 make 20 rows of 100 and 20,000 make 200 rows of 100.
    // The largest crowd also stands closer, which keeps its rows within about 70 units of depth
    // instead of 160.
    const int perRow = followers >= 2000 ? 100 : 20;
    const float spacing = followers >= 20000 ? 0.35f : 0.8f;
    for (int i = 0; i < followers; ++i) {
        auto* o = scene.CreateObject("Follower", &crowd->transform());
        const int row = i / perRow, col = i % perRow;
        // With 20 per row and 0.8 spacing, x runs from -8 to 7.2; follower 199 is row 9, column
        // 19, at x 7.2, z 7.2.
        o->transform().SetPosition(Vec3((col - perRow * 0.5f) * spacing, 0.35f, row * spacing));
        o->transform().SetLocalScale(Vec3(0.35f));
        auto* r = o->AddComponent<haul::engine::MeshRenderer>();
        r->Mesh = haul::engine::MeshKind::Capsule;
        // Sides alternate by index, and as both row widths are even, each column is of one side.
        r->SharedMaterial = i % 2 ? ally : enemy;
        o->AddComponent<haul::engine::Animator>()->SetTrigger("Run");
    }
    return field;
}

// Builds a fresh engine and field on every call, outside the timed loop, so only drawing frames
// and reading them back is measured.
void FrameFollowers(benchmark::State& state, bool instanced) {
    std::error_code ec;
    // The process id, the follower count and the mode letter keep concurrent processes and the two
    // variants in separate directories.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("haul_render_bench_" + std::to_string(::getpid()) + "_" +
                                                  std::to_string(state.range(0)) + (instanced ? "i" : "o"));
    std::filesystem::create_directories(dir, ec);
    std::string error;
    auto field = MakeField(static_cast<int>(state.range(0)), dir, error);
    if (!field) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
    } else {
        // Set before the warm-up frame, so that frame already takes the path being measured.
        field->host->GetRenderer().SetInstancing(instanced);
        field->engine->Frame();  // warm-up: uploads, shader compiles
        // Kept outside the loop so its storage can be reused from frame to frame.
        std::vector<uint8_t> pixels;
        for (auto _ : state) {
            field->engine->Frame();
            // Reading the frame back waits for the GL to finish it, so the time is the whole frame's.
            int w = 0, h = 0;
            field->host->ReadFrame(pixels, w, h);
            benchmark::DoNotOptimize(pixels.data());
        }
        // Read once after the loop, and before the host that owns the renderer is released.
        state.counters["draw_calls"] = field->host->GetRenderer().Stats().drawCalls;
        // Host first, then engine, and both before the directory they were using is removed below.
        field->host.reset();
        field->engine.reset();
    }
    std::filesystem::remove_all(dir, ec);
}

void BM_FrameFollowersInstanced(benchmark::State& state) {
    FrameFollowers(state, true);
}
void BM_FrameFollowersOneByOne(benchmark::State& state) {
    FrameFollowers(state, false);
}

}  // namespace

// Each Arg reaches the benchmark as state.range(0). Wall-clock time is used because rendering work
// may run outside the calling thread, where its CPU time would miss it.
HAUL_FIGURE(BM_FrameFollowersInstanced, "render.frame_followers", "ms")
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);
// Takes the same counts and timing settings as the instanced figure, so each size has a direct
// counterpart.
HAUL_BASELINE(BM_FrameFollowersOneByOne, "render.frame_followers", "one_by_one")
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);
