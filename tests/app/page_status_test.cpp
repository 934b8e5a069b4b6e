#include "app/page_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/run_hooks.h"
#include "platform/engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// The statuses a page shows while the autopilot plays level 1 and presses next.
TEST(PageStatusTest, FollowsALevelFromItsStartScreenToTheNextOne) {
    TempDir dir;
    engine::EngineOptions options;
    options.dataDir = dir / "data";
    options.logToStderr = false;
    options.seed = 3;
    engine::Engine engine(options);
    app::RegisterAllTypes(engine);
    engine.LoadBuildSettings();
    std::vector<std::string> shown;
    app::PageStatus status(engine, [&](std::string_view s) { shown.emplace_back(s); });
    app::AutopilotOptions pilot;
    pilot.levels = 1;
    app::Autopilot autopilot(engine, pilot);
    engine.SetInputSource(&autopilot);
    engine.LoadScene(1);
    for (int frame = 0; frame < 60 * 120 && shown.size() < 4; ++frame)
        engine.Frame();
    EXPECT_EQ(shown, (std::vector<std::string>{"start", "playing", "win", "start"}));
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
    status.Saved();
    status.Saved();
    EXPECT_EQ(shown.back(), "saved");
    EXPECT_EQ(shown.size(), 5u) << "a status is shown once, not again while it holds";
}

// "saved" tells that a reload opens the level on the screen: it stands in for the start screen only, never
// for the game's state while playing or on a result.
TEST(PageStatusTest, StoredProgressShowsOnlyOnTheStartScreen) {
    TempDir dir;
    engine::EngineOptions options;
    options.dataDir = dir / "data";
    options.logToStderr = false;
    engine::Engine engine(options);
    app::RegisterAllTypes(engine);
    engine.LoadBuildSettings();
    std::vector<std::string> shown;
    app::PageStatus status(engine, [&](std::string_view s) { shown.emplace_back(s); });
    status.Saved();
    EXPECT_TRUE(shown.empty()) << "nothing to show before a level";
    app::AutopilotOptions pilot;
    pilot.levels = 1;
    app::Autopilot autopilot(engine, pilot);
    engine.SetInputSource(&autopilot);
    engine.LoadScene(1);
    for (int frame = 0; frame < 60 * 120 && status.Current() != "win"; ++frame) {
        engine.Frame();
        status.Saved();  // a copy ends at every frame
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"start", "saved", "playing", "win"}));
    engine.SetInputSource(nullptr);
    engine.SetInputSource(nullptr);
}

}  // namespace
}  // namespace haul::test
