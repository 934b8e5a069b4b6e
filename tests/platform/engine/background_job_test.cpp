/*
 * Checks that background work run on a frame loop stays with the loop it was started in. A job is
 * registered with one FrameLoopJobs, Wake marks it as due, and RunDue on that loop makes the pass;
 * the last test shows the same separation between two whole engines writing their preferences.
 */
#include "platform/engine/files/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::BackgroundJob;
using engine::FrameLoopJobs;
using engine::WorkMode;

// The steps share their state, so the expected counts are running totals and the order of the
// table matters. A started job is due for a first pass without being woken.
TEST(FrameLoopJobsTest, EachLoopRunsTheJobsStartedInItAndNoOthers) {
    FrameLoopJobs a, b;
    std::atomic<int> passesA{0}, passesB{0};
    BackgroundJob jobA(WorkMode::FrameLoop, &a, std::chrono::milliseconds(0), [&] { ++passesA; });
    BackgroundJob jobB(WorkMode::FrameLoop, &b, std::chrono::milliseconds(0), [&] { ++passesB; });
    jobA.Start();
    jobB.Start();
    EXPECT_EQ(a.Count(), 1u);
    EXPECT_EQ(b.Count(), 1u);

    struct Step {
        const char* name;
        bool wakeA, wakeB;
        FrameLoopJobs* run;
        int expectA, expectB;
    };
    const Step steps[] = {
        {"a's loop runs a's first pass only", false, false, &a, 1, 0},
        {"b's loop runs b's first pass", false, false, &b, 1, 1},
        {"b woken, a's loop runs: nothing of b", false, true, &a, 1, 1},
        {"b's loop runs b's wake", false, false, &b, 1, 2},
        {"nothing woken: no pass", false, false, &a, 1, 2},
        {"both woken, a's loop: a's pass only", true, true, &a, 2, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.wakeA) jobA.Wake();
        if (s.wakeB) jobB.Wake();
        // Wakes come first and a single loop runs after them, so a pass made by the wrong loop
        // shows in the other counter.
        s.run->RunDue();
        EXPECT_EQ(passesA.load(), s.expectA);
        EXPECT_EQ(passesB.load(), s.expectB);
    }
    // The last step woke b's job but ran only a's loop, so a wake is still pending when the job is
    // stopped.
    jobB.Stop();
    EXPECT_EQ(b.Count(), 0u) << "a stopped job leaves its loop";
    b.RunDue();
    EXPECT_EQ(passesB.load(), 2) << "the wake before the stop is not run";
}

TEST(FrameLoopJobsTest, AJobForTheFrameLoopNeedsALoop) {
    // Without a loop nothing would ever run the job, so the constructor refuses it; a threaded job
    // needs none.
    EXPECT_THROW(BackgroundJob(WorkMode::FrameLoop, nullptr, std::chrono::milliseconds(0), [] {}),
                 std::invalid_argument);
    if (engine::kBuildHasThreads) {
        BackgroundJob threaded(WorkMode::Thread, nullptr, std::chrono::milliseconds(0), [] {});
        EXPECT_EQ(threaded.Mode(), WorkMode::Thread);
    }
}

// Two engines in one process, their prefs written between frames: each engine's frames write its own file.
TEST(FrameLoopJobsTest, AnEngineFrameWritesItsOwnPrefsOnly) {
    TempDir dir;
    auto makeEngine = [&](const char* name) {
        engine::EngineOptions options;
        // Each engine has its own data directory, so the file that appears tells whose preferences
        // were written.
        options.dataDir = dir / name;
        options.contentDir = dir.Path();
        options.workMode = WorkMode::FrameLoop;
        options.logToStderr = false;
        return std::make_unique<engine::Engine>(options);
    };
    auto a = makeEngine("a");
    auto b = makeEngine("b");
    b->prefs().SetInt("CurrentScene", 7);
    b->prefs().Commit();  // handed to b's writer, as at the end of b's frame
    for (int i = 0; i < 3; ++i)
        a->Frame();
    EXPECT_FALSE(std::filesystem::exists(dir / "b" / "prefs.json")) << "a's frames wrote b's prefs";
    b->Frame();
    EXPECT_TRUE(std::filesystem::exists(dir / "b" / "prefs.json"));
    // Nothing was set in a, so its frames had nothing to write.
    EXPECT_FALSE(std::filesystem::exists(dir / "a" / "prefs.json"));
}

}  // namespace
}  // namespace haul::test
