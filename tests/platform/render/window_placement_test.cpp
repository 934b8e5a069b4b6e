/*
 * Runs tables of screen layouts through FitFirstWindow and RestorePlacement and compares the
 * client rectangles they return, in plain numbers with no real window opened.
 */
#include "platform/render/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace haul::test {
namespace {

using render::ScreenRect;
using render::WindowBorders;
using render::WindowPlacement;

constexpr WindowBorders kNoBorders{};
// Top 30 and bottom 4 take 34 from the height; left and right take 2 from the width.
constexpr WindowBorders kTitleBar{30, 1, 4, 1};

TEST(WindowPlacementTest, AFirstWindowIsTheLargest916ThatFitsTheUsableAreaWithItsFrame) {
    const struct {
        const char* name;
        ScreenRect usable;
        WindowBorders borders;
        // The client area without its frame, in whole pixels rounded down: 1006 * 9 / 16 = 565.9
        // gives 565, and x is (1920 - 567) / 2 + 1 = 677.
        ScreenRect expected;
    } cases[] = {
        // 1080 - 40 (a panel) - 30 - 4 = 1006 high, 565 wide, framed in the middle of the area below the panel.
        {"1080p with a panel on top", {0, 40, 1920, 1040}, kTitleBar, {677, 70, 565, 1006}},
        {"1080p, no window manager", {0, 0, 1920, 1080}, kNoBorders, {656, 0, 607, 1080}},
        {"a tall screen keeps the preferred size", {0, 0, 1440, 2560}, kTitleBar, {360, 653, 720, 1280}},
        {"a narrow screen sets the width", {0, 0, 400, 2000}, kNoBorders, {0, 644, 400, 711}},
        {"a second screen to the right", {1920, 0, 1280, 1024}, kNoBorders, {2272, 0, 576, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenRect fitted = render::FitFirstWindow(c.usable, c.borders, 720, 1280);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_LE(fitted.height + c.borders.top + c.borders.bottom, c.usable.height) << "never taller";
        EXPECT_LE(fitted.width + c.borders.left + c.borders.right, c.usable.width) << "never wider";
        EXPECT_GE(fitted.y - c.borders.top, c.usable.y) << "the title bar on the screen";
        // Whole pixels put the ratio slightly off, 565 * 16 / 1006 = 8.99, hence the tolerance.
        EXPECT_NEAR(fitted.width * 16.0 / fitted.height, 9.0, 0.05);
    }
}

TEST(WindowPlacementTest, ASavedWindowComesBackWhereItWasWhileItsTitleBarIsOnAScreen) {
    const std::vector<ScreenRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        const char* name;
        ScreenRect saved;
        // Centring counts the frame: y is (1080 - 934) / 2 + 30 = 103. Too tall shrinks in
        // proportion: 1024 - 34 = 990 high, 600 * 990 / 1600 = 371 wide. Pulled in leaves room for
        // the right border: 1920 - 500 - 1 = 1419.
        ScreenRect expected;
    } cases[] = {
        {"on the first screen", {100, 80, 500, 900}, {100, 80, 500, 900}},
        {"on the second screen", {2000, 60, 500, 900}, {2000, 60, 500, 900}},
        {"the second screen has gone", {3300, 60, 500, 900}, {710, 103, 500, 900}},
        {"the title bar above the screens", {100, -200, 500, 900}, {710, 103, 500, 900}},
        {"too tall for its screen now", {2000, 30, 600, 1600}, {2000, 30, 371, 990}},
        {"hanging over the right edge is pulled in", {1600, 80, 500, 900}, {1419, 80, 500, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The client rectangle is the windowed one either way, so the flag must pass through
        // without changing it.
        for (bool fullscreen : {false, true}) {
            const WindowPlacement restored =
                render::RestorePlacement(WindowPlacement{c.saved, fullscreen}, screens, kTitleBar);
            EXPECT_EQ(restored.client, c.expected);
            EXPECT_EQ(restored.fullscreen, fullscreen);
        }
    }
}

}  // namespace
}  // namespace haul::test
