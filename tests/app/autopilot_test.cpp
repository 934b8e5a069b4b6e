#include <gtest/gtest.h>

#include <filesystem>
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

TEST_F(AutopilotTest, TheFrameCapFollowsTheLevelsAskedForAndACutShortRunSaysSo) {
    // A level takes the autopilot under 1,000 frames; a cap of 1,000 frames per level lets 3 levels through,
    // where a cap that ignored the level count would stop during the second.
    app::RunLimits limits;
    limits.headlessFramesPerLevel = 1000;
    auto run = [&](std::vector<std::string> args, std::string& errors) {
        args.insert(args.end(), {"--headless", "--data-dir", (dir / "data").string()});
        std::ostringstream out, err;
        const int code = app::Run(app::ParseArguments(args), out, err, limits);
        errors = err.str();
        return code;
    };
    std::string errors;
    EXPECT_EQ(run({"--autopilot", "--levels", "3"}, errors), 0) << errors;

    limits.headlessFramesPerLevel = 300;
    EXPECT_EQ(run({"--autopilot", "--levels", "2"}, errors), 3);
    EXPECT_NE(errors.find("cap of 600 frames"), std::string::npos) << errors;
    EXPECT_NE(errors.find("0 of 2 levels"), std::string::npos) << errors;
    EXPECT_EQ(run({"--scene", "1", "--until", "finish"}, errors), 3);
    EXPECT_NE(errors.find("before the level's finish"), std::string::npos) << errors;
    EXPECT_EQ(run({"--scene", "1", "--frames", "10", "--screenshot", (dir / "shot.png").string(),
                   "--at-frame", "20"},
                  errors),
              3);
    EXPECT_NE(errors.find("before --at-frame 20"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    EXPECT_EQ(run({"--scene", "1"}, errors), 0) << "nothing asked but the frames: the cap is the run's end";
}

}  // namespace
}  // namespace haul::test
