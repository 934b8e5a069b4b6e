/*
 * Times a single paint hit on a live engine scene. The benchmark writes a one-object scene to a
 * temporary folder, has the engine load it and run a frame, then paints at random spots in the
 * timed loop. Scene setup and cleanup stay outside that loop.
 */
#include <filesystem>
#include <fstream>

#include "bench/figure.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/engine.h"
#include "platform/paint/paint_types.h"
#include "platform/paint/paintable_surface.h"
#include "platform/paint/painter.h"

namespace {

namespace engine = haul::engine;
namespace paint = haul::paint;

// One splat of the game's brush (the splats atlas, scale 4) through Paint: a ray down onto a 20 x 20 ground
// with a 1024 x 1024 paint texture, so the splat covers about 205 x 205 texels.
void PaintSplat1024(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "haul-bench-paint";
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before LoadSceneFile reads it.
    std::ofstream(dir / "scenes" / "ground.json") << R"({"objects": [{"name": "Ground",
        "transform": {"scale": [2, 1, 2]},
        "components": [{"type": "PaintableSurface", "Resolution": 1024}]}]})";
    engine::EngineOptions options;
    options.logToStderr = false;
    options.contentDir = dir;
    options.dataDir = dir / "data";
    engine::Engine eng(options);
    // Must come before the load: the scene names PaintableSurface by its type string.
    paint::RegisterPaintTypes(eng.components());
    eng.LoadSceneFile(dir / "scenes" / "ground.json");
    eng.Frame();

    paint::Brush brush;
    brush.SplatTexture =
        engine::Texture::LoadFile(std::string(HAUL_BENCH_CONTENT_DIR) + "/textures/splats.png");
    brush.Columns = 4;
    brush.Rows = 4;
    brush.SplatScale = 4;
    brush.PaintChannel = 1;
    engine::Random& random = eng.random();
    for (auto _ : state) {
        // The centre stays within 8 of the middle: with half of the 4-unit splat added it reaches
        // 10, the ground's edge.
        const engine::Vec3 origin(random.Range(-8.0f, 8.0f), 5, random.Range(-8.0f, 8.0f));
        benchmark::DoNotOptimize(
            paint::Paint(*eng.ActiveScene(), engine::Ray{origin, engine::Vec3(0, -1, 0)}, brush));
    }
    std::filesystem::remove_all(dir);
}
HAUL_FIGURE(PaintSplat1024, "paint.splat_1024", "us")->Unit(benchmark::kMicrosecond);

}  // namespace
