#include "app/page_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/run_hooks.h"
#include "platform/engine/log.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// The statuses a page shows while the autopilot plays level 1 and presses next.
TEST(PageStatusTest, FollowsALevelFromItsStartScreenToTheNextOne) {
    engine::Log::SetStderrEnabled(false);
    TempDir dir;
    engine::EngineOptions options;
    options.dataDir = dir / "data";
    options.seed = 3;
    engine::Engine engine(options);
    app::RegisterAllTypes(engine);
    engine.LoadBuildSettings();
    std::vector<std::string> shown;
    app::PageStatus status(engine, [&](std::string_view s) { shown.emplace_back(s); });
    app::Autopilot autopilot(engine, 1);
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
    engine.SetInputSource(nullptr);
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace haul::test
