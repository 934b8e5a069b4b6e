// render.level1_frame: one frame of level 1 as a player sees it, drawn offscreen at 720 x 1280 without
// multisampling: the autopilot plays from the level's first frame, every frame is drawn and waited for
// (glFinish). bench/web/run sets it beside the same frames in headless Chromium (web.level1_fps).

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/autopilot.h"
#include "app/run_hooks.h"
#include "bench/figure.h"
#include "platform/backend/backend.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/gl.h"
#include "platform/render/host.h"

namespace {

using namespace haul;

// As many frames as the browser's figure draws (bench/web/run asks it for the same number).
constexpr int kFrames = 600;

void Level1Frame(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("haul-bench-level-render-" + std::to_string(::getpid()));
    {
        engine::EngineOptions options;
        options.contentDir = HAUL_BENCH_CONTENT_DIR;
        options.dataDir = dir;
        options.logToStderr = false;
        engine::Engine engine(options);
        std::unique_ptr<render::Host> host;
        try {
            host = std::make_unique<render::Host>(engine, backend::MakeOffscreenSurface(720, 1280, false),
                                                  render::HostOptions{.msaaSamples = 0});
        } catch (const std::exception& e) {
            state.SkipWithError((std::string("no offscreen GL context: ") + e.what()).c_str());
        }
        if (host) {
            app::RegisterAllTypes(engine);
            engine.LoadBuildSettings();
            app::AutopilotOptions pilot;
            pilot.levels = 1000;
            app::Autopilot autopilot(engine, pilot);
            engine.SetInputSource(&autopilot);
            engine.LoadScene(1);
            for (auto _ : state) {
                engine.Frame();
                render::glFinish();
            }
            engine.SetInputSource(nullptr);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
HAUL_FIGURE(Level1Frame, "render.level1_frame", "ms")
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
