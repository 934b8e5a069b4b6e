#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/log.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

class AutopilotTest : public ::testing::Test {
protected:
    AutopilotTest() { engine::Log::SetStderrEnabled(false); }
    ~AutopilotTest() override { engine::Log::SetStderrEnabled(true); }
    nlohmann::json Run(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--headless", "--autopilot", "--report", "-", "--data-dir", (dir / "data").string()});
        std::ostringstream out, err;
        EXPECT_EQ(app::Run(app::ParseArguments(args), out, err), 0) << err.str();
        return nlohmann::json::parse(out.str());
    }
    TempDir dir;
};

TEST_F(AutopilotTest, WithTheRoutesItWinsEveryLevelFromTheBootSceneAndIsPaidForEachWin) {
    const std::string routes = std::string(HAUL_TEST_CONTENT_DIR) + "/routes";
    nlohmann::json r = Run({"--levels", "10", "--route-dir", routes, "--seed", "3"});
    ASSERT_EQ(r["results"].size(), 10u) << r.dump();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r["results"][i]["scene"], i + 1);
        EXPECT_EQ(r["results"][i]["result"], "win");
        EXPECT_GE(r["results"][i]["ally"].get<int>(), r["results"][i]["enemy"].get<int>());
    }
    // The boot scene, the ten levels, then a random level after the last one.
    ASSERT_EQ(r["scenes"].size(), 12u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(r["scenes"][i], i);
    EXPECT_GE(r["scenes"][11].get<int>(), 1);
    EXPECT_EQ(r["money"], 10 * 22);
    EXPECT_EQ(r["prefs"]["TotalFinishedScenes"], 11);
    EXPECT_EQ(r["log"]["errors"], 0);
    EXPECT_EQ(r["log"]["warnings"], 0);
    // Analytics saw each level start and finish, in order.
    int starts = 0, finishes = 0;
    for (const auto& a : r["analytics"]) {
        if (a["call"] != "LogAppEvent") continue;
        starts += a["args"]["name"] == "level_start";
        finishes += a["args"]["name"] == "level_finish";
    }
    EXPECT_EQ(starts, 10) << "the run stops as the level after the last one loads, before it starts";
    EXPECT_EQ(finishes, 10);
}

TEST_F(AutopilotTest, TheStraightDragLosesSeveralLaterLevelsAndALossIsReplayed) {
    int lost = 0;
    for (int level = 3; level <= 10; ++level) {
        nlohmann::json r = Run({"--scene", std::to_string(level), "--until", "finish"});
        lost += r["result"] == "lose";
    }
    EXPECT_GE(lost, 3) << "of levels 3 to 10";

    // After a loss the autopilot presses replay, and the replayed level counts as one of the levels asked for.
    // The player's progress is at level 5: the boot scene opens it, and replay reloads it.
    WriteFile(dir / "data" / "prefs.json", R"({"ints": {"CurrentScene": 5}})");
    nlohmann::json r = Run({"--levels", "2"});
    ASSERT_EQ(r["results"].size(), 2u) << r.dump();
    for (const auto& result : r["results"]) {
        EXPECT_EQ(result["scene"], 5);
        EXPECT_EQ(result["result"], "lose");
    }
    EXPECT_EQ(r["money"], 0);
}

TEST_F(AutopilotTest, UntilFinishStopsAtTheBattlesResult) {
    nlohmann::json r = Run({"--scene", "1", "--until", "finish"});
    EXPECT_EQ(r["result"], "win");
    ASSERT_EQ(r["results"].size(), 1u);
    EXPECT_EQ(r["signals"].back()["type"], "FinishSignal");
    EXPECT_LT(r["time"]["simulated"].get<double>(), 20.0);
}

}  // namespace
}  // namespace haul::test
