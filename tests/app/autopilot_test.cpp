/*
 * Plays whole levels without a window through the app's command line and checks the JSON report
 * that a run prints. The fixture's Run adds the common options, expects exit code 0 and parses the
 * output. The frame-cap test calls app::Run itself, because it sets its own limits and expects
 * failing exit codes. Runs within one test share a data directory, so a prefs file written there
 * is what the next run starts from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/core/log.h"
#include "tests/app/quiet_run.h"
#include "tests/app/shipped_levels.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

class AutopilotTest : public ::testing::Test {
protected:
    nlohmann::json Run(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--headless", "--autopilot", "--report", "-", "--data-dir", (dir / "data").string()});
        // The report goes to standard output, which must therefore hold nothing but JSON, or the
        // parse throws. The error text is kept apart and shown when the exit code is not 0.
        std::ostringstream out, err;
        EXPECT_EQ(QuietRun(args, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str());
    }
    TempDir dir;
};

TEST_F(AutopilotTest, WithTheRoutesItWinsEveryLevelInARowFromTheBootSceneAndIsPaidForEachWin) {
    const std::string routes = std::string(HAUL_TEST_CONTENT_DIR) + "/routes";
    const int levels = LevelsToPlay();
    nlohmann::json r = Run({"--levels", std::to_string(levels), "--route-dir", routes, "--seed", "3"});
    // Stops the test here on a wrong count, because the loop below indexes the results.
    ASSERT_EQ(r["results"].size(), static_cast<size_t>(levels)) << r.dump();
    for (int i = 0; i < levels; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r["results"][i]["scene"], i + 1);
        EXPECT_EQ(r["results"][i]["result"], "win");
        // Equal crowds are accepted for a win.
        EXPECT_GE(r["results"][i]["ally"].get<int>(), r["results"][i]["enemy"].get<int>());
    }
    // The boot scene, the levels, then the level after the last one (a random one past the build's end).
    ASSERT_EQ(r["scenes"].size(), static_cast<size_t>(levels) + 2);
    // With 3 levels the list has 5 entries: 0, 1, 2, 3 and one more, which is checked on its own.
    for (int i = 0; i <= levels; ++i)
        EXPECT_EQ(r["scenes"][i], i);
    // The last scene may be random, so the test only asks that it is not the boot scene, 0.
    EXPECT_GE(r["scenes"][levels + 1].get<int>(), 1);
    // Each win pays 22, so 3 levels leave 66.
    EXPECT_EQ(r["money"], levels * 22);
    EXPECT_EQ(r["prefs"]["TotalFinishedScenes"], levels + 1);
    EXPECT_EQ(r["log"]["errors"], 0);
    EXPECT_EQ(r["log"]["warnings"], 0);
    // Analytics saw each level start and finish, in order.
    int starts = 0, finishes = 0;
    for (const auto& a : r["analytics"]) {
        if (a["call"] != "LogAppEvent") continue;
        // Each comparison adds 1 or 0, so what is checked below is the two totals.
        starts += a["args"]["name"] == "level_start";
        finishes += a["args"]["name"] == "level_finish";
    }
    EXPECT_EQ(starts, levels) << "the run stops as the level after the last one loads, before it starts";
    EXPECT_EQ(finishes, levels);
}

TEST_F(AutopilotTest, TheStraightDragLosesSeveralLaterLevelsAndALossIsReplayed) {
    // These runs name no route directory, so the autopilot drags straight. Each stops at the
    // level's finish, before a replay could add a second result. The bound is 3 of 8 levels, which
    // leaves room for single levels to change their outcome.
    int lost = 0;
    for (int level = 3; level <= 10; ++level) {
        nlohmann::json r = Run({"--scene", std::to_string(level), "--until", "finish"});
        lost += r["result"] == "lose";
    }
    EXPECT_GE(lost, 3) << "of levels 3 to 10";

    // After a loss the autopilot presses replay, and the replayed level counts as one of the levels asked for.
    // The player's progress is at level 5: the boot scene opens it, and replay reloads it.
    WriteFile(dir / "data" / "prefs.json", R"({"ints": {"CurrentScene": 5}})");
    // Two results for scene 5 show that a loss reloads the same level; moving on would give the
    // second result another scene. The money stays at 0 because losses pay nothing.
    nlohmann::json r = Run({"--levels", "2"});
    ASSERT_EQ(r["results"].size(), 2u) << r.dump();
    for (const auto& result : r["results"]) {
        EXPECT_EQ(result["scene"], 5);
        EXPECT_EQ(result["result"], "lose");
    }
    EXPECT_EQ(r["money"], 0);
}

TEST_F(AutopilotTest, TenFramesASecondPlayTheLevelsAsSixtyDo) {
    // A slow phone: the rope, the gates and the crowds come out the same, so the same drag, straight or a
    // random one (defined in time), has the same result and crowds.
    for (const char* level : {"1", "4", "7", "10"}) {
        for (const char* seed : {"", "5001", "5002"}) {
            SCOPED_TRACE(std::string("level ") + level +
                         (*seed ? std::string(", random route ") + seed : ""));
            std::vector<std::string> args{"--scene", level, "--until", "finish"};
            if (*seed) args.insert(args.end(), {"--random-route", seed});
            const nlohmann::json smooth = Run(args)["results"];
            // Added last, so the two runs differ in the frame rate alone. The whole result lists
            // are compared, so a difference in any reported value of the level fails the test, not
            // just a different winner.
            args.insert(args.end(), {"--fps", "10"});
            const nlohmann::json slow = Run(args)["results"];
            // Without this check two empty lists would compare as equal and the test would pass
            // with nothing played.
            ASSERT_EQ(smooth.size(), 1u);
            EXPECT_EQ(slow, smooth);
        }
    }
}

TEST_F(AutopilotTest, UntilFinishStopsAtTheBattlesResult) {
    nlohmann::json r = Run({"--scene", "1", "--until", "finish"});
    EXPECT_EQ(r["result"], "win");
    ASSERT_EQ(r["results"].size(), 1u);
    // The finish signal has to be the last one, which shows that the run did not play on after the
    // result.
    EXPECT_EQ(r["signals"].back()["type"], "FinishSignal");
    // The bound is on simulated seconds, so a slow test machine does not break it.
    EXPECT_LT(r["time"]["simulated"].get<double>(), 20.0);
}

TEST_F(AutopilotTest, TheFrameCapFollowsTheLevelsAskedForAndACutShortRunSaysSo) {
    // A level takes the autopilot under 1,000 frames; a cap of 1,000 frames per level lets 3 levels through,
    // where a cap that ignored the level count would stop during the second.
    app::RunLimits limits;
    limits.headlessFramesPerLevel = 1000;
    // Returns the exit code instead of expecting 0, and hands the error text back to the caller.
    // It captures limits by reference, so each call uses the cap assigned last.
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
    // The cap is frames per level times levels: 300 * 2 gives the 600 that the message names. Exit
    // code 3 means that the run ended before it did what was asked.
    EXPECT_EQ(run({"--autopilot", "--levels", "2"}, errors), 3);
    EXPECT_NE(errors.find("cap of 600 frames"), std::string::npos) << errors;
    EXPECT_NE(errors.find("0 of 2 levels"), std::string::npos) << errors;
    EXPECT_EQ(run({"--scene", "1", "--until", "finish"}, errors), 3);
    EXPECT_NE(errors.find("before the level's finish"), std::string::npos) << errors;
    // The run ends after 10 frames and never reaches frame 20, so it must report the missed
    // screenshot and leave no file behind.
    EXPECT_EQ(run({"--scene", "1", "--frames", "10", "--screenshot", (dir / "shot.png").string(),
                   "--at-frame", "20"},
                  errors),
              3);
    EXPECT_NE(errors.find("before --at-frame 20"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    EXPECT_EQ(run({"--scene", "1"}, errors), 0) << "nothing asked but the frames: the cap is the run's end";
}

// The frame of the first signal of a type; 0 when there is none.
uint64_t FrameOf(const nlohmann::json& report, const char* type) {
    for (const auto& s : report["signals"])
        if (s["type"] == type) return s["frame"].get<uint64_t>();
    return 0;
}

TEST_F(AutopilotTest, ALevelIsHeardInTheOrderItIsPlayed) {
    const nlohmann::json r = Run({"--levels", "1"});
    ASSERT_EQ(r["results"].size(), 1u);
    // These frames split the level into the drag, from start to battle, and the fight, from battle
    // to finish. The counts below look for each sound in the phase it belongs to.
    const uint64_t start = FrameOf(r, "OnStartLevel"), battle = FrameOf(r, "OnOpenGate"),
                   finish = FrameOf(r, "FinishSignal");
    std::vector<std::pair<uint64_t, std::string>> sounds;
    for (const auto& s : r["sounds"])
        sounds.emplace_back(s["frame"].get<uint64_t>(), s["name"].get<std::string>());
    // The calls to front and back below need at least one sound.
    ASSERT_FALSE(sounds.empty());
    // Both ends are included, so a sound played in the very frame of a signal counts in the phases
    // on either side of it.
    auto count = [&](const std::string& name, uint64_t from, uint64_t to) {
        return std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) {
            return s.second == name && s.first >= from && s.first <= to;
        });
    };
    EXPECT_EQ(sounds.front(), std::make_pair(start, std::string("button"))) << "the start tap";
    EXPECT_EQ(count("hook", start, battle), 2) << "both ropes hook their leaders";
    // Either kind of gate will do; the test only needs the crowd to pass one before the battle.
    EXPECT_GT(count("gate-add", start, battle) + count("gate-subtract", start, battle), 0);
    // The smaller crowd sets the number of pairs: 12 allies against 9 enemies make 9 clashes, and
    // the 3 left over meet nobody.
    const int pairs = std::min(r["results"][0]["ally"].get<int>(), r["results"][0]["enemy"].get<int>());
    EXPECT_EQ(count("clash", battle, finish), pairs) << "one for each pair that meets";
    // The result's name, "win" or "lose", is also the name of its sound.
    const std::string result = r["results"][0]["result"];
    EXPECT_EQ(count(result, finish, r["frames"].get<uint64_t>()), 1) << "the result panel's sound";
    EXPECT_EQ(sounds.back().second, "button") << "the press on the result panel";
    // The 1 at the end stands for the result's sound. A sound with a name not listed here makes
    // the total larger than the sum and fails the test.
    EXPECT_EQ(r["sounds"].size(),
              size_t(count("button", 0, UINT64_MAX) + count("hook", 0, UINT64_MAX) +
                     count("gate-add", 0, UINT64_MAX) + count("gate-subtract", 0, UINT64_MAX) +
                     count("clash", 0, UINT64_MAX) + 1))
        << "no other sound";
}

TEST_F(AutopilotTest, WithTheSoundSwitchedOffNothingIsPlayed) {
    test::WriteFile(dir / "data" / "prefs.json", R"({"ints": {"Sound": 0}})");
    const nlohmann::json r = Run({"--levels", "1"});
    // Proves that the level was played, so the empty sound list does not come from a run in which
    // nothing happened.
    ASSERT_EQ(r["results"].size(), 1u);
    // The report must still carry the list, as an empty array and not as null.
    EXPECT_EQ(r["sounds"], nlohmann::json::array());
    EXPECT_EQ(r["prefs"]["Sound"], 0);
}

}  // namespace
}  // namespace haul::test
