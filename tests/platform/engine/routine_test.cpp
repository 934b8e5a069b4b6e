/*
 * Checks how routines start, wait, resume and end on an engine whose frames the tests step by
 * hand. Runner's routines append to its own log, so comparing the log shows both which steps ran
 * and in what order. Tests build a scene with a Runner, start routines, call RunFrames and
 * compare, while handles tell whether a routine still runs.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Routine;

class Runner : public engine::Behaviour {
    HAUL_COMPONENT(Runner, engine::Behaviour);

public:
    std::vector<std::string> log;

    Routine WaitThenNote(float seconds, std::string note) {
        log.push_back("started");
        co_await engine::WaitSeconds(seconds);
        // The frame count is read after the wait, so the entry records the frame of waking.
        log.push_back(note + "@" + std::to_string(time().frameCount));
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("step" + std::to_string(i));
            co_await engine::NextFrame{};
        }
        log.push_back("done");
    }
    // Deactivates the object while this body is still on the stack inside StartRoutine. The log
    // entry would appear only if the routine were resumed afterwards.
    Routine DeactivateSelfThenContinue() {
        object().SetActive(false);
        co_await engine::NextFrame{};
        log.push_back("resumed after deactivation");
    }
    Routine Throws() {
        // Waiting first makes the throw happen in a later frame's resume, not inside StartRoutine.
        co_await engine::NextFrame{};
        throw std::runtime_error("rope snapped");
    }
    Routine Unscaled(float seconds) {
        co_await engine::WaitSecondsUnscaled(seconds);
        log.push_back("unscaled@" + std::to_string(time().frameCount));
    }
};

class RoutineTest : public EngineTest {
protected:
    Runner* MakeRunner() {
        EmptyScene();
        return ActiveScene().CreateObject("runner")->AddComponent<Runner>();
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    Runner* r = MakeRunner();
    auto handle = r->StartRoutine(r->Frames(3));
    EXPECT_EQ(r->log, (std::vector<std::string>{"step0"}));
    EXPECT_TRUE(r->IsRoutineRunning(handle));
    // Three resumes: step1, step2, then the one that leaves the loop and logs "done".
    RunFrames(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"step0", "step1", "step2", "done"}));
    EXPECT_FALSE(r->IsRoutineRunning(handle));
}

TEST_F(RoutineTest, WaitsResumeOnALaterFrameNeverInsideTheCall) {
    struct Case {
        const char* name;
        float seconds;
        uint64_t expectedFrame;  // started during frame 1; 60 frames per second
    };
    // The start frame counts as 1, so 1.1 s is 66 frames of waiting and wakes on 67. Even a zero
    // wait costs one frame.
    const Case cases[] = {
        {"zero seconds", 0.0f, 2},
        {"one frame's time", 1.0f / 60.0f, 2},
        {"1.1 s", 1.1f, 67},
        {"half a second", 0.5f, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runner* r = MakeRunner();  // a fresh scene: we are in frame 1 of it... after one frame
        uint64_t startFrame = Eng().time().frameCount;
        r->StartRoutine(r->WaitThenNote(c.seconds, "woke"));
        EXPECT_EQ(r->log, (std::vector<std::string>{"started"}));
        RunFrames(80);
        ASSERT_EQ(r->log.size(), 2u);
        EXPECT_EQ(r->log[1], "woke@" + std::to_string(startFrame + c.expectedFrame - 1));
    }
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleUnscaledOnesDoNot) {
    Runner* r = MakeRunner();
    // At half scale, 0.5 s of game time takes 1 s of real time, or 60 frames, while the unscaled
    // wait ends after 30. Unscaled logs nothing on starting, so three entries are expected, not
    // four.
    Eng().time().timeScale = 0.5f;
    uint64_t start = Eng().time().frameCount;
    r->StartRoutine(r->WaitThenNote(0.5f, "scaled"));
    r->StartRoutine(r->Unscaled(0.5f));
    RunFrames(70);
    ASSERT_EQ(r->log.size(), 3u);
    EXPECT_EQ(r->log[1], "unscaled@" + std::to_string(start + 30));
    EXPECT_EQ(r->log[2], "scaled@" + std::to_string(start + 60));
}

TEST_F(RoutineTest, StopByHandleAndDeactivationStopRoutines) {
    Runner* r = MakeRunner();
    auto a = r->StartRoutine(r->Frames(10));
    auto b = r->StartRoutine(r->Frames(10));
    r->StopRoutine(a);
    EXPECT_FALSE(r->IsRoutineRunning(a));
    EXPECT_TRUE(r->IsRoutineRunning(b));
    RunFrames(1);
    // Both routines logged step0 when started, but only b lived to log step1.
    EXPECT_EQ(r->log, (std::vector<std::string>{"step0", "step0", "step1"}));
    r->object().SetActive(false);
    EXPECT_FALSE(r->IsRoutineRunning(b));
    r->object().SetActive(true);
    RunFrames(3);
    EXPECT_EQ(r->log.size(), 3u) << "deactivation ended the routine for good";
    r->StopRoutine(a);  // stopping an ended routine is harmless
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectIsStopped) {
    Runner* r = MakeRunner();
    auto h = r->StartRoutine(r->DeactivateSelfThenContinue());
    // The stop took effect before StartRoutine returned, so the handle is already dead here.
    EXPECT_FALSE(r->IsRoutineRunning(h));
    r->object().SetActive(true);
    RunFrames(2);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutinesAndAnInactiveOwnerCannotStartOne) {
    Runner* r = MakeRunner();
    auto h = r->StartRoutine(r->Frames(10));
    ActiveScene().Destroy(&r->object());
    RunFrames(1);
    // Asks the engine, not r, because the Runner may no longer exist after the frame that follows
    // Destroy.
    EXPECT_EQ(Eng().routines().RunningCount(), 0u);
    EXPECT_FALSE(Eng().routines().IsRunning(h));

    Runner* other = ActiveScene().CreateObject("other")->AddComponent<Runner>();
    other->object().SetActive(false);
    // A refused start returns a handle that tests false, and the empty log shows that not even the
    // first step ran.
    EXPECT_FALSE(other->StartRoutine(other->Frames(2)));
    EXPECT_TRUE(other->log.empty());
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "its object is inactive"));
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    Runner* r = MakeRunner();
    auto h = r->StartRoutine(r->Throws());
    RunFrames(1);
    EXPECT_FALSE(r->IsRoutineRunning(h));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "std::runtime_error: rope snapped"));
}

}  // namespace
}  // namespace haul::test
