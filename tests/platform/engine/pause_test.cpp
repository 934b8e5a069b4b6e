/*
 * Checks how the engine pauses while its window lacks the focus: frames are still counted, but the
 * clock and the scene stand still, and input waits for the frame that resumes. The fixture scripts
 * the focus events by frame number and loading the scene already runs frame 1, so every RunFrames
 * call has to be read against that count. One test drops the script and sets the focus and the
 * real frame time by hand.
 */
#include <gtest/gtest.h>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"
#include "tests/platform/engine/recorder.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using K = engine::InputEvent::Kind;

// A scene of one recorder with a routine; the window loses the focus at frame 4 and gets it back at frame 8.
class PauseTest : public EngineTest {
protected:
    PauseTest() {
        Journal().clear();
        Eng().components().Register<Recorder>("Recorder");
        script.Add(4, engine::InputEvent{K::FocusLost});
        script.Add(8, engine::InputEvent{K::FocusGained});
        Eng().SetInputSource(&script);
        LoadSceneJson(R"({"objects": [{"name": "A", "components": [
            {"type": "Recorder", "startRoutineOnFirstFrame": true}]}]})");  // frame 1
    }
    // The engine holds a plain pointer to script, a member that is destroyed before the base
    // fixture, so the pointer is cleared first.
    ~PauseTest() override { Eng().SetInputSource(nullptr); }

    size_t Count(const std::string& entry) const {
        return std::count(Journal().begin(), Journal().end(), entry);
    }

    engine::ScriptedInput script;
};

TEST_F(PauseTest, WhileUnfocusedFramesCountButTheClockAndEveryBehaviourStop) {
    RunFrames(2);  // frames 2, 3
    const double before = Eng().time().time;
    Journal().clear();
    RunFrames(4);  // frames 4..7: paused
    EXPECT_TRUE(Eng().IsPaused());
    EXPECT_EQ(Eng().time().frameCount, 7u);
    EXPECT_EQ(Eng().time().time, before);
    EXPECT_EQ(Journal(), std::vector<std::string>{}) << "no OnFrame, routine, physics step or GUI call";

    // The focus event scripted for frame 8 takes effect within that same frame, so the behaviours
    // already run in it.
    RunFrames(1);  // frame 8: back
    EXPECT_FALSE(Eng().IsPaused());
    EXPECT_EQ(Count("A.frame"), 1u);
    EXPECT_EQ(Count("A.routine3"), 1u) << "the routine goes on where it stopped";
    EXPECT_NEAR(Eng().time().time - before, 1.0 / 60.0, 1e-9) << "one frame's time after frame 3";
}

TEST_F(PauseTest, TheFirstFrameAfterAPauseAdvancesTheClockByAtMostOneFrame) {
    const struct {
        const char* name;
        int targetFrameRate;
        double realSeconds;  // what the window measured for the frame after the pause
        double expected;
    } cases[] = {
        {"a long pause at the target rate", 60, 30.0, 1.0 / 60},
        {"a long pause at a lower target rate", 30, 30.0, 1.0 / 30},
        {"no target rate: the headless frame", -1, 30.0, 1.0 / 60},
        {"a short frame stays as it is", 60, 0.01, 0.01},
    };
    Eng().SetInputSource(nullptr);  // the focus is set by hand here, as a window does
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Eng().input().SetFocus(false);
        Eng().Frame(0.5);
        Eng().input().SetFocus(true);
        Eng().time().targetFrameRate = c.targetFrameRate;
        // Read after the unfocused frame, so the difference is the resumed frame alone: 30 real
        // seconds at a target of 30 must add 1/30, while 0.01 is below 1/60 and passes unchanged.
        const double before = Eng().time().time;
        Eng().Frame(c.realSeconds);
        EXPECT_NEAR(Eng().time().time - before, c.expected, 1e-6);
        EXPECT_NEAR(Eng().time().unscaledDeltaTime, c.expected, 1e-6);
    }
}

TEST_F(PauseTest, APressAndReleaseDuringThePauseReachTheFirstFrameAfterIt) {
    script.Add(5, engine::InputEvent{K::PointerDown, {10, 20}});
    script.Add(6, engine::InputEvent{K::PointerUp, {10, 20}});
    // No KeyUp follows, so the last check shows that KeyPressed reports the moment of pressing,
    // not a key still held.
    script.Add(6, engine::InputEvent{K::KeyDown, {0, 0}, engine::Key::Space});
    RunFrames(7);  // frames 2..8
    EXPECT_FALSE(Eng().IsPaused());
    EXPECT_TRUE(Eng().input().PointerPressed());
    EXPECT_TRUE(Eng().input().PointerReleased());
    EXPECT_TRUE(Eng().input().KeyPressed(engine::Key::Space));
    RunFrames(1);
    EXPECT_FALSE(Eng().input().PointerReleased()) << "and only that frame";
    EXPECT_FALSE(Eng().input().KeyPressed(engine::Key::Space));
}

}  // namespace
}  // namespace haul::test
