// The clocks a level plays by: the fixed steps start afresh with every scene and fall at the same moments of
// it whatever the frame time, and the input clock stamps every event with when it happened.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"
#include "tests/platform/engine/recorder.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using K = engine::InputEvent::Kind;

class ClockTest : public EngineTest {
protected:
    ClockTest() {
        Journal().clear();
        Eng().components().Register<Recorder>("Recorder");
    }
    void LoadRecorderScene() {
        Eng().LoadSceneFile(_dir / "content" / "clock.json");
        Eng().PerformPendingLoad();
    }
    size_t Steps() const {
        return static_cast<size_t>(std::count(Journal().begin(), Journal().end(), "R.physics"));
    }
};

TEST_F(ClockTest, EveryScenesFixedStepsStartAfreshAndFallAtTheSameMomentsAtAnyFrameTime) {
    WriteContent("clock.json", R"({"objects": [{"name": "R", "components": [{"type": "Recorder"}]}]})");
    // Frame times that leave the accumulator half full, and whole steps.
    for (const double frameTime : {1.0 / 60, 1.0 / 30, 1.0 / 20, 0.07, 0.1}) {
        SCOPED_TRACE(frameTime);
        LoadRecorderScene();
        for (int i = 0; i < 7; ++i)
            Eng().Frame(frameTime);  // something is left towards the next step
        LoadRecorderScene();
        EXPECT_EQ(Eng().FixedAccumulator(), 0.0) << "nothing carried from the scene before";
        Journal().clear();
        Eng().Frame(frameTime);
        EXPECT_EQ(Steps(), 0u) << "the scene's first frame has no time behind it";
        // 0.42 s of the scene later (a whole number of every frame time but 0.07's), its 21st step has run.
        int frames = 0;
        while (static_cast<double>(frames + 1) * frameTime <= 0.42 + 1e-9) {
            Eng().Frame(frameTime);
            ++frames;
        }
        const double played = frames * frameTime;
        EXPECT_EQ(Steps(), static_cast<size_t>(played / 0.02 + 1e-6)) << played << " s of the scene";
    }
}

// Hands out fixed events and keeps the clock it was told for each frame.
class ClockSource : public engine::IInputSource {
public:
    void EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) override {
        clocks.push_back(seconds);
        if (frame == 3)
            out = {{K::PointerDown, {1, 1}}, {K::PointerMove, {2, 2}}, {K::PointerUp, {3, 3}, {}, 0.01}};
        if (frame == 4) out = {{K::FocusLost}};
        if (frame == 6) out = {{K::FocusGained}};
    }
    std::vector<double> clocks;
};

TEST_F(ClockTest, TheInputClockRunsThroughPausesAndStampsEventsWithWhenTheyCame) {
    ClockSource source;
    Eng().SetInputSource(&source);
    EmptyScene();  // frame 1
    Eng().Frame(0.1);
    Eng().Frame(0.1);  // frame 3: its events came in the tenth of a second since frame 2
    const auto samples = Eng().input().PointerSamples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_NEAR(samples[0].time, 0.1 + 0.1 / 3, 1e-9) << "spread evenly over the time since the frame before";
    EXPECT_NEAR(samples[1].time, 0.1 + 0.2 / 3, 1e-9);
    EXPECT_EQ(samples[2].time, 0.01) << "a time the source knew stays";
    for (int i = 0; i < 5; ++i)
        Eng().Frame(0.1);  // frames 4..8, paused in 4 and 5
    Eng().SetInputSource(nullptr);
    ASSERT_EQ(source.clocks.size(), 8u);
    for (size_t i = 0; i < source.clocks.size(); ++i)
        EXPECT_NEAR(source.clocks[i], 0.1 * static_cast<double>(i), 1e-9)
            << "frame " << i + 1 << ": every frame's time since the first, the paused ones too";
}

// Asks, while the engine collects a frame's input, where moments of that frame fall on the fixed steps' clock.
class MomentSource : public engine::IInputSource {
public:
    explicit MomentSource(engine::Engine& engine) : _engine(engine) {}
    void EventsForFrame(uint64_t, double seconds, std::vector<engine::InputEvent>&) override {
        asked.clear();
        for (const double before : {0.0, 0.004, 0.009})
            asked.push_back({seconds - before, _engine.FixedClockOf(seconds - before)});
    }
    std::vector<std::pair<double, double>> asked;  // input moment, fixed-clock moment

private:
    engine::Engine& _engine;
};

TEST_F(ClockTest, AMomentOfAFrameFallsOnTheSameFixedClockBeforeAndAfterTheFrameRuns) {
    // The autopilot makes a drag's pixels while the frame's input is collected, and the head reads them after
    // the frame's steps: both must put the finger's moments at the same place of the fixed steps' clock (to
    // the frame time's float).
    WriteContent("clock.json", R"({"objects": [{"name": "R", "components": [{"type": "Recorder"}]}]})");
    for (const double frameTime : {1.0 / 60, 1.0 / 20, 0.1}) {
        SCOPED_TRACE(frameTime);
        MomentSource source(Eng());
        Eng().SetInputSource(&source);
        LoadRecorderScene();
        for (int frame = 0; frame < 12; ++frame) {
            Eng().Frame(frameTime);
            if (frame == 0) continue;  // the scene's first frame runs no time
            ASSERT_EQ(source.asked.size(), 3u);
            EXPECT_NEAR(source.asked[0].second, Eng().FixedClock(), 1e-6) << "the frame's moment is its end";
            for (const auto& [moment, before] : source.asked)
                EXPECT_NEAR(before, Eng().FixedClockOf(moment), 1e-6) << "frame " << frame << ", " << moment;
        }
        Eng().SetInputSource(nullptr);
    }
}

}  // namespace
}  // namespace haul::test
