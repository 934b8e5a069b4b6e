// The browser's frame cost: where it starts on each kind of screen, how it steps down under slow frames and
// where it stops, and what it leaves alone.

#include "platform/render/adaptive_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace haul::test {
namespace {

using render::AdaptiveQuality;
using render::QualityLevel;

constexpr double kBudget = 1.0 / 60;

// The levels it goes through while every frame takes `seconds`, for `frames` frames.
std::vector<QualityLevel> Under(AdaptiveQuality& quality, double seconds, int frames) {
    std::vector<QualityLevel> levels = {quality.Current()};
    for (int i = 0; i < frames; ++i)
        if (quality.AddFrame(seconds, kBudget)) levels.push_back(quality.Current());
    return levels;
}

TEST(AdaptiveQualityTest, StartsFromTheScreen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double device;
        std::optional<double> ratio;
        std::optional<int> samples;
        QualityLevel start;
    } cases[] = {
        {"a desktop screen", 1.0, {}, {}, {1.0, 4}},
        {"a plain phone", 2.0, {}, {}, {1.5, 4}},
        {"a dense phone: no multisampling", 3.0, {}, {}, {1.5, 0}},
        {"between", 1.25, {}, {}, {1.25, 4}},
        {"a screen that says nothing sensible", nan, {}, {}, {1.0, 4}},
        {"fixed by the page", 3.0, 2.0, 4, {2.0, 4}},
        {"only the samples fixed", 3.0, {}, 2, {1.5, 2}},
    };
    for (const auto& c : cases) {
        const AdaptiveQuality quality(c.device, c.ratio, c.samples);
        EXPECT_EQ(quality.Current(), c.start) << c.name;
    }
}

TEST(AdaptiveQualityTest, SlowFramesStepDownSamplesFirstThenTheDensityToItsFloor) {
    const struct {
        const char* name;
        double device;
        std::optional<double> ratio;
        std::optional<int> samples;
        std::vector<QualityLevel> steps;
    } cases[] = {
        {"a plain phone", 2.0, {}, {}, {{1.5, 4}, {1.5, 0}, {1.25, 0}, {1.0, 0}}},
        {"a dense phone", 3.0, {}, {}, {{1.5, 0}, {1.25, 0}, {1.0, 0}}},
        {"a desktop screen is at its floor already", 1.0, {}, {}, {{1.0, 4}, {1.0, 0}}},
        {"a screen coarser than the floor", 0.75, {}, {}, {{0.75, 4}, {0.75, 0}}},
        {"a fixed density: only the samples go", 2.0, 2.0, {}, {{2.0, 4}, {2.0, 0}}},
        {"fixed samples: only the density goes", 2.0, {}, 4, {{1.5, 4}, {1.25, 4}, {1.0, 4}}},
        {"both fixed", 3.0, 2.0, 4, {{2.0, 4}}},
    };
    for (const auto& c : cases) {
        AdaptiveQuality quality(c.device, c.ratio, c.samples);
        EXPECT_EQ(Under(quality, 2.5 * kBudget, 1000), c.steps) << c.name;
        EXPECT_LE(quality.FloorRatio(), 1.0) << c.name;
    }
}

TEST(AdaptiveQualityTest, AStepTakesTwoSlowWindowsInARowOfCountedFrames) {
    AdaptiveQuality quality(2.0, {}, {});
    const int window = AdaptiveQuality::kWindow;
    EXPECT_EQ(Under(quality, kBudget, 10 * window).size(), 1u) << "frames on time change nothing";
    EXPECT_EQ(Under(quality, 1.1 * kBudget, 10 * window).size(), 1u) << "a little late is still fine";
    // A slow window, then one on time: the count starts again.
    Under(quality, 2 * kBudget, window);
    Under(quality, kBudget, window);
    EXPECT_EQ(Under(quality, 2 * kBudget, window).size(), 1u);
    EXPECT_EQ(Under(quality, 2 * kBudget, window).size(), 2u) << "the second slow window in a row steps";
    // A few long frames among quick ones do not move the median.
    AdaptiveQuality spiky(2.0, {}, {});
    for (int i = 0; i < 10 * window; ++i)
        spiky.AddFrame(i % 4 == 0 ? 0.2 : kBudget, kBudget);
    EXPECT_EQ(spiky.Current(), (QualityLevel{1.5, 4}));
    // Frames that are not drawing frames are not counted: a background tab's, a load's, none at all.
    AdaptiveQuality idle(2.0, {}, {});
    for (double seconds : {1.5, 3.0, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(Under(idle, seconds, 10 * window).size(), 1u) << seconds;
    // A very slow phone's frames are drawing frames all the same.
    AdaptiveQuality slow(3.0, {}, {});
    EXPECT_EQ(Under(slow, 0.4, 4 * window).back(), (QualityLevel{1.0, 0}));
}

}  // namespace
}  // namespace haul::test
