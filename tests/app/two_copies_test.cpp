// Two copies of the game on one data dir, as a player gets them with a window left open: the first holds the
// data dir and keeps the progress; the second runs read-only, says so, and writes nothing, not even at its end.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/app/child_run.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;

// Whether the process holds a lock taken with flock (the kernel lists them in /proc/locks).
bool HoldsFileLock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, mode, access;
        long owner = 0;
        if (words >> number >> kind >> mode >> access >> owner && kind == "FLOCK" && owner == pid)
            return true;
    }
    return false;
}

// Waits until `done` holds, at most ten seconds, looking every millisecond (a level takes a few dozen).
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(TwoCopiesTest, TheCopyThatHoldsTheDataDirKeepsItsWinsAndTheOtherWritesNothing) {
    TempDir dir;
    const fs::path data = dir / "data";
    const fs::path content = HAUL_TEST_CONTENT_DIR;
    // The second copy starts the level and switches the sound off, late enough to be stopped first.
    WriteFile(dir / "settings.json", R"({"events": [
        {"frame": 1305, "pointer": "down", "x": 360, "y": 400}, {"frame": 1306, "pointer": "up", "x": 360, "y": 400},
        {"frame": 1320, "pointer": "down", "x": 70, "y": 1102}, {"frame": 1321, "pointer": "up", "x": 70, "y": 1102},
        {"frame": 1330, "pointer": "down", "x": 360, "y": 695}, {"frame": 1331, "pointer": "up", "x": 360, "y": 695}]})");

    // The first wins its levels (a few dozen milliseconds each, seconds under the sanitizers: enough of them
    // that it is still at it when it is seen to hold the data dir); it is held then.
    fs::create_directories(dir / "first");
    const int levels = kSanitized ? 3 : 30;
    const pid_t first = StartHaul(
        {"--headless", "--autopilot", "--levels", std::to_string(levels), "--route-dir",
         (content / "routes").string(), "--data-dir", data.string(), "--content-dir", content.string()},
        dir / "first");
    ASSERT_TRUE(Eventually([&] { return HoldsFileLock(first); })) << ReadFile(dir / "first" / "child.err");
    ::kill(first, SIGSTOP);
    // The second reads the progress there is now; it is held in turn once it has started.
    fs::create_directories(dir / "second");
    const pid_t second = StartHaul({"--headless", "--scene", "1", "--input", (dir / "settings.json").string(),
                                    "--frames", "1340", "--data-dir", data.string(), "--content-dir",
                                    content.string(), "--report", (dir / "second.json").string()},
                                   dir / "second");
    const bool sawTheLock = Eventually(
        [&] { return ReadFile(dir / "second" / "child.err").find("another copy") != std::string::npos; });
    ::kill(second, SIGSTOP);
    // The first wins and ends; then the second plays its switch and ends, after it.
    ::kill(first, SIGCONT);
    const ChildOutcome won = WaitForHaul(first, dir / "first", std::chrono::seconds(60));
    ::kill(second, SIGCONT);
    const ChildOutcome toggled = WaitForHaul(second, dir / "second", std::chrono::seconds(60));
    ASSERT_TRUE(sawTheLock) << toggled.err;
    ASSERT_EQ(won.exitCode, 0) << won.err;
    ASSERT_EQ(toggled.exitCode, 0) << toggled.err;

    const nlohmann::json prefs = nlohmann::json::parse(ReadFile(data / "prefs.json"));
    EXPECT_EQ(prefs["ints"].value("TotalFinishedScenes", 0), levels + 1) << prefs;
    EXPECT_EQ(prefs["ints"].value("PlayerMoney", 0), 22 * levels) << prefs;
    EXPECT_FALSE(prefs["ints"].contains("Sound")) << "the second copy's switch is its own";
    const nlohmann::json report = nlohmann::json::parse(ReadFile(dir / "second.json"));
    EXPECT_EQ(report["readOnly"], true);
    EXPECT_EQ(report["prefs"].value("Sound", 1), 0) << "it played its switch, in its own memory";
}

}  // namespace
}  // namespace haul::test
