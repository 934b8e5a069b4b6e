#include "platform/render/frame_pacer.h"

#include <gtest/gtest.h>

namespace haul::test {
namespace {

// Frames run over two seconds of a display's refreshes, and the real time they cover together.
struct Paced {
    int frames = 0;
    double covered = 0;
};

Paced Refreshes(double hertz, int target, double jitter = 0) {
    render::FramePacer pacer;
    Paced run;
    for (int i = 0; i <= static_cast<int>(2 * hertz); ++i) {
        const double wobble = (i % 2 ? jitter : -jitter);  // early, late, early, ...
        const double dt = pacer.Tick(1000.0 + i / hertz + wobble, target);
        if (dt < 0) continue;
        ++run.frames;
        if (i > 0) run.covered += dt;
    }
    return run;
}

TEST(FramePacerTest, RunsAtTheTargetRateOnFasterDisplaysAndAtEveryRefreshOnSlowerOnes) {
    const struct {
        const char* name;
        double hertz;
        int target;
        double jitter;
        int frames;  // over two seconds, the first frame included
    } cases[] = {
        {"60 Hz, target 60", 60, 60, 0, 121},
        {"60 Hz with a millisecond of jitter", 60, 60, 0.001, 121},
        {"120 Hz, target 60", 120, 60, 0, 121},
        {"144 Hz, target 60: every other refresh", 144, 60, 0, 145},
        {"30 Hz, target 60: every refresh", 30, 60, 0, 61},
        {"120 Hz, no target", 120, 0, 0, 241},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Paced run = Refreshes(c.hertz, c.target, c.jitter);
        EXPECT_EQ(run.frames, c.frames);
        // Skipped refreshes are not lost time: the frames together cover the whole two seconds.
        EXPECT_NEAR(run.covered, 2.0, 0.002 + c.jitter);
    }
}

TEST(FramePacerTest, TheFirstFrameCoversASixtiethOfASecond) {
    render::FramePacer pacer;
    EXPECT_DOUBLE_EQ(pacer.Tick(5.0, 60), 1.0 / 60.0);
    EXPECT_LT(pacer.Tick(5.001, 60), 0) << "not yet due";
    EXPECT_NEAR(pacer.Tick(5.02, 60), 0.02, 1e-12);
}

}  // namespace
}  // namespace haul::test
