/*
 * Plays whole runs of the game in-process and checks what they leave behind: the exit code, the
 * JSON report on the output stream, the message on the error stream and the progress stored in the
 * data directory. The fixture's tests build a command line, run it and read the report or the
 * error text back; runs within one test share a data directory, so a later run picks up the
 * progress an earlier one stored. The other tests exercise the report's bookkeeping and the
 * argument parser directly, without playing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/report.h"
#include "app/runner.h"
#include "platform/engine/core/log.h"
#include "platform/sdk/sdk_recorder.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// Runs `haul` in-process with the repository's content and a fresh data dir; returns the exit code.
class RunTest : public ::testing::Test {
protected:
    // The data directory stays between calls, while both streams are emptied first, so Report()
    // and err describe the latest run alone.
    int Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back((dir / "data").string());
        out.str("");
        err.str("");
        return QuietRun(args, out, err);
    }
    // Needs a run given "--report -", which puts the report on the output stream; with nothing
    // there, parse throws and the test fails.
    nlohmann::json Report() { return nlohmann::json::parse(out.str()); }

    TempDir dir;
    std::ostringstream out, err;
    int finishFrame = 0;
};

TEST_F(RunTest, AnEmptyRunReportsItsFrames) {
    ASSERT_EQ(Run({"--headless", "--scene", "0", "--frames", "10", "--report", "-"}), 0) << err.str();
    nlohmann::json r = Report();
    EXPECT_EQ(r["frames"], 10);
    EXPECT_EQ(r["scenes"][0], 0);
    // Ten frames at the default 60 a second simulate about 0.1667 s, however fast the run really
    // goes.
    EXPECT_NEAR(r["time"]["simulated"].get<double>(), 10.0 / 60.0, 1e-6);
    for (const char* key : {"log", "prefs", "signals", "analytics", "money"})
        EXPECT_TRUE(r.contains(key)) << key;
}

TEST_F(RunTest, TheReportIsValidJsonWhateverBytesTheLogQuotes) {
    // The bytes ff and fe cannot occur in UTF-8, and nlohmann's dump throws on invalid UTF-8 by
    // default, so a log message quoting them as they are could break the report. The unreadable
    // prefs must be logged as an error without ending the run: the exit code is still 0.
    test::WriteFile(dir / "data/prefs.json", "\xff\xfe{\"ints\": 1}");
    ASSERT_EQ(Run({"--headless", "--scene", "0", "--frames", "2", "--report", "-"}), 0) << err.str();
    const nlohmann::json report = Report();
    EXPECT_GE(report["log"]["errors"].get<int>(), 1);
    const std::string text = report["log"]["messages"][0]["text"].get<std::string>();
    EXPECT_NE(text.find("prefs.json"), std::string::npos) << text;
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
    // An assertion that stops the test, since the next check indexes the first entry.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["frame"], 5);
    EXPECT_EQ(report["log"]["errors"], 0);
}

TEST_F(RunTest, TheBootSceneLoadsTheSavedLevelAndStopsAtTheSceneChange) {
    // Without --scene the run begins at the boot scene, 0; the data directory is fresh, so the
    // level it goes on to is 1.
    ASSERT_EQ(Run({"--headless", "--until", "scene-change", "--report", "-"}), 0) << err.str();
    EXPECT_EQ(Report()["scenes"], nlohmann::json::parse("[0, 1]"));
}

TEST_F(RunTest, ALevelStartedByNumberPlaysAsThatLevelForANewPlayer) {
    // The level's number shown and reported, and the scene a replay reloads, come from the progress prefs.
    const struct {
        const char* name;
        const char* scene;
        const char* storedPrefs;  // none: a fresh data dir
        int current, finished;    // the progress after the run; 0: not stored
    } cases[] = {
        {"a new player on level 4", "4", nullptr, 4, 4},
        {"a player with progress keeps it", "4",
         R"({"ints": {"CurrentScene": 7, "TotalFinishedScenes": 20}})", 7, 20},
        {"the boot scene seeds nothing", "0", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run reuses one data directory, so progress left by the previous case would otherwise
        // make the next player look like a returning one.
        std::filesystem::remove_all(dir / "data");
        if (c.storedPrefs) test::WriteFile(dir / "data/prefs.json", c.storedPrefs);
        ASSERT_EQ(Run({"--headless", "--scene", c.scene, "--frames", "3", "--report", "-"}), 0) << err.str();
        const nlohmann::json prefs = Report()["prefs"];
        // Zero marks a case where the keys must be absent altogether, which is stricter than their
        // reading as 0.
        if (c.current == 0) {
            EXPECT_FALSE(prefs.contains("CurrentScene")) << prefs;
            EXPECT_FALSE(prefs.contains("TotalFinishedScenes")) << prefs;
            continue;
        }
        // A missing key reads as 0, which differs from the expected numbers here, so it shows up
        // as a plain mismatch instead of an exception.
        EXPECT_EQ(prefs.value("CurrentScene", 0), c.current) << prefs;
        EXPECT_EQ(prefs.value("TotalFinishedScenes", 0), c.finished) << prefs;
    }
}

TEST_F(RunTest, BadInputIsExitCodeTwoWithAMessageNamingTheFile) {
    test::WriteFile(dir / "bad-input.json",
                    R"({"events": [{"frame": 1, "pointer": "sideways", "x": 0, "y": 0}]})");
    EXPECT_EQ(Run({"--headless", "--scene", "1", "--input", (dir / "bad-input.json").string()}), 2);
    EXPECT_NE(err.str().find("bad-input.json"), std::string::npos) << err.str();
    // 1e999 is well-formed JSON but too large for a double; nlohmann throws out_of_range for it,
    // not parse_error, and that must lead to the same exit code and a message naming the file.
    test::WriteFile(dir / "huge-input.json",
                    R"({"events": [{"frame": 1e999, "pointer": "down", "x": 0, "y": 0}]})");
    EXPECT_EQ(Run({"--headless", "--scene", "1", "--input", (dir / "huge-input.json").string()}), 2);
    EXPECT_NE(err.str().find("huge-input.json"), std::string::npos) << err.str();

    // Valid JSON with an unknown component type: the message has to name the file, the object and
    // the type, so that a content author can find the spot.
    test::WriteFile(dir / "broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    EXPECT_EQ(Run({"--headless", "--scene-file", (dir / "broken.json").string(), "--frames", "1"}), 2);
    EXPECT_NE(err.str().find("broken.json"), std::string::npos);
    EXPECT_NE(err.str().find("\"A\""), std::string::npos);
    EXPECT_NE(err.str().find("Nope"), std::string::npos);

    EXPECT_EQ(Run({"--headless", "--scene", "99"}), 2);
}

TEST_F(RunTest, ALevelThatFailsToLoadDuringTheRunIsExitCodeTwo) {
    // A copy of the content whose first level is broken: the boot scene plays, then asks for it.
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(HAUL_TEST_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    // The component's type is a number where a name belongs, so the file parses as JSON and fails
    // only when the scene is built from it.
    test::WriteFile(content / "scenes/level1.json",
                    R"({"objects": [{"name": "L", "components": [{"type": 3}]}]})");
    const char* previous = std::getenv("HAUL_CONTENT_DIR");
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("HAUL_CONTENT_DIR", content.c_str(), 1);
    // No --scene is given, so the boot scene loads well and the broken level is first read in the
    // middle of the run, where the failure must still become an exit code.
    const int code = Run({"--headless", "--frames", "30"});
    setenv("HAUL_CONTENT_DIR", saved.c_str(), 1);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.str().find("level1.json"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("\"L\""), std::string::npos) << err.str();
}

TEST(ReportTest, KeepsNothingWithoutAReportAndAtMostItsBoundWithOne) {
    TempDir dir;
    // Each report records an engine of its own, as a run does.
    struct Recorded {
        // The engine logs into a sink taken from the report, so the report is declared first: it
        // is built before the engine and destroyed after it.
        app::Report report;
        std::unique_ptr<engine::Engine> engine;
        Recorded(const TempDir& dir, bool keep, size_t maxKept) : report(keep, maxKept) {
            engine::EngineOptions options;
            options.dataDir = dir.Path();
            options.logToStderr = false;
            options.logSink = report.Sink();
            engine = std::make_unique<engine::Engine>(options);
        }
    };
    // Leaves five scenes, five signals and six log messages, the sixth being the warning; the
    // numbers checked below follow from these.
    auto fill = [](Recorded& recorded) {
        for (int i = 0; i < 5; ++i) {
            recorded.report.SceneEntered(i);
            recorded.report.Signal(static_cast<uint64_t>(i), "OnStartLevel",
                                   nlohmann::ordered_json::object());
            recorded.engine->log().Error("error " + std::to_string(i));
        }
        recorded.engine->log().Warning("one warning");
    };
    {
        // With keep false nothing is stored even though the bound is the full kMaxKept, so the
        // flag decides before the bound does.
        Recorded recorded(dir, false, app::Report::kMaxKept);
        fill(recorded);
        const app::Report& none = recorded.report;
        engine::Engine& engine = *recorded.engine;
        const auto built = none.Build(engine, 1, {});
        EXPECT_TRUE(built["signals"].empty());
        EXPECT_TRUE(built["scenes"].empty());
        EXPECT_TRUE(built["log"]["messages"].empty());
    }
    // With a bound of 3, five scenes or signals keep 3 and drop 2, and six log messages keep 3 and
    // drop 3.
    Recorded recorded(dir, true, 3);
    fill(recorded);
    const app::Report& bounded = recorded.report;
    engine::Engine& engine = *recorded.engine;
    const auto built = bounded.Build(engine, 1, {});
    EXPECT_EQ(built["signals"].size(), 3u);
    EXPECT_EQ(built["scenes"].size(), 3u);
    EXPECT_EQ(built["log"]["messages"].size(), 3u);
    EXPECT_EQ(built["log"]["errors"], 5) << "counts cover what was dropped";
    EXPECT_EQ(built["log"]["warnings"], 1);
    EXPECT_EQ(built["dropped"]["signals"], 2);
    EXPECT_EQ(built["dropped"]["scenes"], 2);
    EXPECT_EQ(built["dropped"]["log"], 3);
    // Beside each kept list, how many entries there were in all.
    EXPECT_EQ(built["totals"]["signals"], 5);
    EXPECT_EQ(built["totals"]["scenes"], 5);
    EXPECT_EQ(built["totals"]["log"], 6);
    EXPECT_EQ(built["readOnly"], false);
}

// Leaving the game on the result screen of a win and coming back: the level and its money were stored
// together, so the game goes on at the next level with the money, and the won level cannot be won again for
// its money.
TEST_F(RunTest, AWinIsStoredWithItsMoneyWhenTheResultShows) {
    const std::string route = std::string(HAUL_TEST_CONTENT_DIR) + "/routes/level1-win.json";
    {
        // The probe plays in a data directory of its own, so its win does not touch the progress
        // the real run starts from.
        TempDir probe;
        std::ostringstream o, e;
        ASSERT_EQ(QuietRun({"--headless", "--scene", "1", "--input", route, "--until", "finish", "--report",
                            "-", "--data-dir", (probe / "data").string()},
                           o, e),
                  0)
            << e.str();
        // The probe stops at the finish, so its frame count tells when the level ends. The real
        // run goes 150 frames further, 2.5 s at 60 a second, which leaves half a second after the
        // result's delay.
        finishFrame = nlohmann::json::parse(o.str())["frames"].get<int>();
    }
    // Past the result's delay of two seconds; then the game is left there.
    ASSERT_EQ(Run({"--headless", "--scene", "1", "--input", route, "--frames",
                   std::to_string(finishFrame + 150), "--report", "-"}),
              0)
        << err.str();
    nlohmann::json r = Report();
    ASSERT_EQ(r["result"], "win");
    EXPECT_EQ(r["prefs"]["PlayerMoney"], 22);
    EXPECT_EQ(r["prefs"]["CurrentScene"], 2);
    EXPECT_EQ(r["prefs"]["TotalFinishedScenes"], 2);
    int finished = 0;
    // The comparison yields 0 or 1, which is added to the count. The call's name is tested first,
    // so a status is looked up only in the arguments of progression events.
    for (const auto& call : r["analytics"])
        finished += call["call"] == "ProgressionEvent" && call["args"]["status"] == 2;
    EXPECT_EQ(finished, 1) << "the level is reported finished once, at the win";

    // Same data directory but no --scene: the boot scene has to find level 2 in the stored
    // progress, as it would when a player comes back.
    ASSERT_EQ(Run({"--headless", "--frames", "30", "--report", "-"}), 0) << err.str();
    r = Report();
    EXPECT_EQ(r["scenes"], nlohmann::json::parse("[0, 2]")) << "the game goes on at level 2";
    EXPECT_EQ(r["money"], 22);
}

TEST_F(RunTest, ARunWithoutAReportKeepsNoRecords) {
    ASSERT_EQ(Run({"--headless", "--autopilot", "--levels", "1"}), 0) << err.str();
    // Calls() is static and is read after the run has ended, so calls left over from an earlier
    // run in this process would show here too.
    EXPECT_TRUE(sdk::SdkRecorder::Calls().empty());
    // The same run with a report does record calls, which shows that the empty list above comes
    // from the missing report and not from a run that makes none.
    ASSERT_EQ(Run({"--headless", "--autopilot", "--levels", "1", "--report", "-"}), 0) << err.str();
    EXPECT_FALSE(Report()["analytics"].empty());
    EXPECT_EQ(Report()["dropped"]["analytics"], 0);
}

TEST(CliTest, BadArgumentsAreRejectedWithAReason) {
    // Some entries are wrong in themselves, such as a missing value, a word for a number or a
    // number out of range. Others are wrong only in their company: --levels 3 and --fps 30 fail
    // alone, yet --levels is accepted below beside --autopilot, and --fps beside --headless.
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
        {"--headless", "--fps", "2"},
        {"--headless", "--fps", "1001"},
        {"--fps", "30"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0]);
        EXPECT_THROW(app::ParseArguments(args), std::invalid_argument);
    }
    // Also covers both ways to give a value: as the next argument, and joined by an equals sign as
    // in --fps=12.
    app::Options o = app::ParseArguments({"--headless", "--window-size", "360x640", "--seed", "7", "--until",
                                          "finish", "--autopilot", "--levels", "3", "--fps=12"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.headlessFps, 12);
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
