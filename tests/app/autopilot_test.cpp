#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/log.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

class AutopilotTest : public ::testing::Test {
protected:
    nlohmann::json Run(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--headless", "--autopilot", "--report", "-", "--data-dir", (dir / "data").string()});
        std::ostringstream out, err;
        EXPECT_EQ(QuietRun(args, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str());
    }
    TempDir dir;
};

TEST_F(AutopilotTest, PlaysEveryLevelFromTheBootSceneAndIsPaidForEachWin) {
    nlohmann::json r = Run({"--levels", "5", "--seed", "3"});
    ASSERT_EQ(r["results"].size(), 5u) << r.dump();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r["results"][i]["scene"], i + 1);
        EXPECT_EQ(r["results"][i]["result"], "win");
        EXPECT_GT(r["results"][i]["ally"].get<int>(), r["results"][i]["enemy"].get<int>());
    }
    // The boot scene, the five levels, then a random level after the last one.
    ASSERT_EQ(r["scenes"].size(), 7u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r["scenes"][i], i);
    EXPECT_GE(r["scenes"][6].get<int>(), 1);
    EXPECT_EQ(r["money"], 5 * 22);
    EXPECT_EQ(r["prefs"]["TotalFinishedScenes"], 6);
    EXPECT_EQ(r["log"]["errors"], 0);
    EXPECT_EQ(r["log"]["warnings"], 0);
    // Analytics saw each level start and finish, in order.
    int starts = 0, finishes = 0;
    for (const auto& a : r["analytics"]) {
        if (a["call"] != "LogAppEvent") continue;
        starts += a["args"]["name"] == "level_start";
        finishes += a["args"]["name"] == "level_finish";
    }
    EXPECT_EQ(starts, 5) << "the run stops as the level after the last one loads, before it starts";
    EXPECT_EQ(finishes, 5);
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
