/*
 * Checks when WaitSystem runs its delayed callbacks and what cancels them. Waits are started on
 * one object for a callback on another, and RunFrames then moves the time on. The requester's list
 * of calls and the log show what happened.
 */
#include <gtest/gtest.h>

#include "framework/runtime/wait_system.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

// Done notes the frame it ran in, which lets a test check the timing as well as the number of
// calls.
class Requester : public engine::Behaviour {
    HAUL_COMPONENT(Requester, engine::Behaviour);

public:
    std::vector<std::string> calls;
    void Done() { calls.push_back("done@" + std::to_string(time().frameCount)); }
    void Fails() { throw std::runtime_error("callback broke"); }
};

// The wait system and the requester sit on separate objects, so a test can deactivate or destroy
// one without the other.
class WaitSystemTest : public FrameworkTest {
protected:
    WaitSystemTest() {
        EmptyScene();
        waits = ActiveScene().CreateObject("System")->AddComponent<framework::WaitSystem>();
        requester = ActiveScene().CreateObject("Requester")->AddComponent<Requester>();
    }
    framework::WaitSystem* waits;
    Requester* requester;
};

TEST_F(WaitSystemTest, ZeroSecondsRunsOnALaterFrameAndFrameWaitsOnTheNext) {
    uint64_t now = Eng().time().frameCount;
    waits->WaitRoutine(0, engine::Action::Bind<&Requester::Done>(requester));
    EXPECT_TRUE(requester->calls.empty()) << "never inside the call";
    waits->WaitFrameRoutine(engine::Action::Bind<&Requester::Done>(requester));
    waits->WaitRoutine(1.1f, engine::Action::Bind<&Requester::Done>(requester));
    RunFrames(70);
    // The zero-second wait and the frame wait both run one frame later. The third runs after 66
    // frames, which fits 1.1 s at 60 frames per second, and 70 frames leave some slack.
    EXPECT_EQ(requester->calls,
              (std::vector<std::string>{"done@" + std::to_string(now + 1), "done@" + std::to_string(now + 1),
                                        "done@" + std::to_string(now + 66)}));
}

TEST_F(WaitSystemTest, TheRequesterBeingDeactivatedDoesNotMatterButItsDestructionDoes) {
    waits->WaitRoutine(0.1f, engine::Action::Bind<&Requester::Done>(requester));
    requester->object().SetActive(false);
    RunFrames(10);
    EXPECT_EQ(requester->calls.size(), 1u);

    waits->WaitRoutine(0.1f, engine::Action::Bind<&Requester::Done>(requester));
    // The object is destroyed while its wait is still pending. The requester is not read after
    // this, so the log is what the test looks at.
    ActiveScene().Destroy(&requester->object());
    RunFrames(10);
    EXPECT_EQ(_log.Count(engine::LogLevel::Error), 0u)
        << "a callback without its receiver is skipped silently";
}

TEST_F(WaitSystemTest, AFailingCallbackIsLoggedAndOtherWaitsGoOn) {
    // The failing wait starts first and has the same delay, so the recorded Done call shows that
    // the exception did not stop the other wait.
    waits->WaitRoutine(0.05f, engine::Action::Bind<&Requester::Fails>(requester));
    waits->WaitRoutine(0.05f, engine::Action::Bind<&Requester::Done>(requester));
    RunFrames(10);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "std::runtime_error: callback broke"));
    EXPECT_EQ(requester->calls.size(), 1u);
}

TEST_F(WaitSystemTest, AWaitStopsByItsHandleOrWithTheWaitSystemsObject) {
    auto handle = waits->WaitRoutine(0.1f, engine::Action::Bind<&Requester::Done>(requester));
    EXPECT_TRUE(waits->IsPending(handle));
    waits->Stop(handle);
    EXPECT_FALSE(waits->IsPending(handle));
    waits->WaitRoutine(0.1f, engine::Action::Bind<&Requester::Done>(requester));
    // Deactivating the wait system's own object ends its waits, unlike deactivating the requester.
    // The empty list at the end covers both this wait and the one stopped by its handle.
    waits->object().SetActive(false);
    RunFrames(10);
    EXPECT_TRUE(requester->calls.empty());
}

}  // namespace
}  // namespace haul::test
