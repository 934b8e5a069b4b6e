// Two runs of the game in one process, each its own launcher and engine, must not share any state of the
// framework: each plays level 1 by its winning route to its own win, hears only its own signals, and a
// component added to one scene after it started is filled from that scene's container, which keeps its bus.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/cli.h"
#include "app/launcher.h"
#include "framework/di/camera_handler.h"
#include "framework/di/mono_di.h"
#include "framework/signals/level_signals.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

app::Options LevelOneByItsWinningRoute(const TempDir& dir, const std::string& name) {
    app::Options o;
    o.headless = true;
    o.scene = 1;
    o.inputFile = HAUL_TEST_CONTENT_DIR "/routes/level1-win.json";
    o.reportFile = "-";  // kept, never written
    o.contentDir = HAUL_TEST_CONTENT_DIR;
    o.dataDir = (dir / ("data-" + name)).string();
    o.seed = 1;
    o.logToStderr = false;
    return o;
}

TEST(TwoEnginesTest, EachPlaysLevelOneToItsOwnWinWithAComponentAddedLateInTheFirst) {
    TempDir dir;
    std::array<std::unique_ptr<app::Launcher>, 2> runs;
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i] = std::make_unique<app::Launcher>(LevelOneByItsWinningRoute(dir, "run" + std::to_string(i)));
        std::string problem;
        ASSERT_TRUE(runs[i]->Start(problem)) << problem;
    }
    // Both scenes wake and start, the second after the first.
    for (auto& run : runs)
        run->engine().Frame();

    engine::Scene& first = *runs[0]->engine().ActiveScene();
    const framework::MonoDI* container = first.FindComponent<framework::MonoDI>();
    ASSERT_NE(container, nullptr);
    const framework::SignalBus* bus = container->Bus();
    ASSERT_NE(bus, nullptr);
    engine::Camera* camera = engine::Camera::Main(first);
    ASSERT_NE(camera, nullptr);
    auto* late = camera->object().AddComponent<framework::CameraHandler>();
    runs[0]->engine().Frame();
    EXPECT_EQ(container->Bus(), bus) << "the first scene's container was built again";
    EXPECT_EQ(late->Camera.Get(), camera) << "the late component was filled";

    uint64_t frames = 1;
    const uint64_t cap = 60 * 60;
    auto decided = [&] { return runs[0]->hooks().ResultCount() > 0 && runs[1]->hooks().ResultCount() > 0; };
    for (; frames < cap && !decided(); ++frames)
        for (auto& run : runs)
            if (run->hooks().ResultCount() == 0) run->engine().Frame();

    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const nlohmann::ordered_json report = runs[i]->BuildReport(frames, {});
        EXPECT_EQ(report["result"], "win") << report["results"].dump();
        ASSERT_EQ(report["results"].size(), 1u);
        int finishes = 0;
        for (const auto& signal : report["signals"])
            finishes += signal["type"] == framework::FinishSignal::Name;
        EXPECT_EQ(finishes, 1) << "each run hears its own level's finish, once";
        EXPECT_EQ(report["log"]["errors"], 0) << report["log"].dump();
    }
}

}  // namespace
}  // namespace haul::test
