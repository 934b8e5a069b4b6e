#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/log.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// Runs `haul` in-process with the repository's content and a fresh data dir; returns the exit code.
class RunTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back((dir / "data").string());
        out.str("");
        err.str("");
        return QuietRun(args, out, err);
    }
    nlohmann::json Report() { return nlohmann::json::parse(out.str()); }

    TempDir dir;
    std::ostringstream out, err;
};

TEST_F(RunTest, AnEmptyRunReportsItsFrames) {
    ASSERT_EQ(Run({"--headless", "--scene", "0", "--frames", "10", "--report", "-"}), 0) << err.str();
    nlohmann::json r = Report();
    EXPECT_EQ(r["frames"], 10);
    EXPECT_EQ(r["scenes"][0], 0);
    EXPECT_NEAR(r["time"]["simulated"].get<double>(), 10.0 / 60.0, 1e-6);
    for (const char* key : {"log", "prefs", "signals", "analytics", "money"})
        EXPECT_TRUE(r.contains(key)) << key;
}

TEST_F(RunTest, ATapStartsTheLevelOnceAtTheTapsFrame) {
    ASSERT_EQ(Run({"--headless", "--scene", "1", "--input", HAUL_TEST_FIXTURES_DIR "/tap_frame5.json",
                   "--frames", "30", "--report", "-"}),
              0)
        << err.str();
    const nlohmann::json report = Report();
    nlohmann::json starts = nlohmann::json::array();
    for (const auto& s : report["signals"])
        if (s["type"] == "OnStartLevel") starts.push_back(s);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["frame"], 5);
    EXPECT_EQ(report["log"]["errors"], 0);
}

TEST_F(RunTest, TheBootSceneLoadsTheSavedLevelAndStopsAtTheSceneChange) {
    ASSERT_EQ(Run({"--headless", "--until", "scene-change", "--report", "-"}), 0) << err.str();
    EXPECT_EQ(Report()["scenes"], nlohmann::json::parse("[0, 1]"));
}

TEST_F(RunTest, BadInputIsExitCodeTwoWithAMessageNamingTheFile) {
    test::WriteFile(dir / "bad-input.json",
                    R"({"events": [{"frame": 1, "pointer": "sideways", "x": 0, "y": 0}]})");
    EXPECT_EQ(Run({"--headless", "--scene", "1", "--input", (dir / "bad-input.json").string()}), 2);
    EXPECT_NE(err.str().find("bad-input.json"), std::string::npos) << err.str();

    test::WriteFile(dir / "broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    EXPECT_EQ(Run({"--headless", "--scene-file", (dir / "broken.json").string(), "--frames", "1"}), 2);
    EXPECT_NE(err.str().find("broken.json"), std::string::npos);
    EXPECT_NE(err.str().find("\"A\""), std::string::npos);
    EXPECT_NE(err.str().find("Nope"), std::string::npos);

    EXPECT_EQ(Run({"--headless", "--scene", "99"}), 2);
}

TEST(CliTest, BadArgumentsAreRejectedWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "zero"},
        {"--frames", "0"},
        {"--until", "forever"},
        {"--window-size", "big"},
        {"--scene", "1", "--scene-file", "x.json"},
        {"--levels", "3"},
        {"--frames", "5", "--until", "quit"},
        {"--teleport"},
        {"--msaa", "-1"},
        {"--msaa", "17"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0]);
        EXPECT_THROW(app::ParseArguments(args), std::invalid_argument);
    }
    app::Options o = app::ParseArguments({"--headless", "--window-size", "360x640", "--seed", "7", "--until",
                                          "finish", "--autopilot", "--levels", "3"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.windowWidth, 360);
    EXPECT_EQ(o.windowHeight, 640);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.until, app::UntilCondition::Finish);
    EXPECT_EQ(o.levels, 3);
}

TEST(CliTest, MultisamplingIsOffOffscreenAndForScreenshotsUnlessAskedFor) {
    const struct {
        std::vector<std::string> args;
        int samples;
    } cases[] = {
        {{}, 4},
        {{"--headless", "--screenshot", "a.png"}, 0},
        {{"--screenshot", "a.png"}, 0},
        {{"--headless"}, 0},
        {{"--headless", "--screenshot", "a.png", "--msaa", "8"}, 8},
        {{"--msaa=0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(app::MultisampleCount(app::ParseArguments(c.args)), c.samples);
    }
}

}  // namespace
}  // namespace haul::test
