// A headless run told to stop (SIGINT from a terminal, SIGTERM from a service manager) ends as a finished run
// does: its progress written, its report too, and an exit code that says which signal it was.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/app/child_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

TEST(StopSignalsTest, AStoppedHeadlessRunWritesWhatItWonAndItsReportAndSaysWhichSignal) {
    const struct {
        const char* name;
        int signal;
        int exitCode;
    } cases[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const pid_t pid =
            StartHaul({"--headless", "--autopilot", "--levels", "1000", "--route-dir",
                       std::string(HAUL_TEST_CONTENT_DIR) + "/routes", "--data-dir", (dir / "data").string(),
                       "--content-dir", HAUL_TEST_CONTENT_DIR, "--report", (dir / "report.json").string()},
                      dir.Path());
        // Once a level was won and its progress written.
        for (int i = 0; i < 2000 && ReadFile(dir / "data" / "prefs.json").find("TotalFinishedScenes") ==
                                        std::string::npos;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(pid, c.signal);
        const ChildOutcome outcome = WaitForHaul(pid, dir.Path(), std::chrono::seconds(30));
        ASSERT_FALSE(outcome.killed);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        const nlohmann::json report = nlohmann::json::parse(ReadFile(dir / "report.json"));
        size_t finished = 0;
        for (const auto& call : report["analytics"])
            finished += call["args"].dump().find("level_finish") != std::string::npos;
        const nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir / "data" / "prefs.json"));
        EXPECT_GE(finished, 1u);
        EXPECT_EQ(prefs["ints"].value("TotalFinishedScenes", 1) - 1, static_cast<int>(finished))
            << "every level finished before the signal is in the file";
        EXPECT_EQ(report["prefs"], prefs["ints"]) << "the report ends where the file does";
    }
}

}  // namespace
}  // namespace haul::test
