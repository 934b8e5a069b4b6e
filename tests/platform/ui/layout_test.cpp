/*
 * Checks the arithmetic that turns anchors, pivot, position and size into rectangles, first in
 * canvas units and then in screen pixels. The fixture builds an empty scene with one canvas, and
 * the tests hang elements under it and ask for their rectangles. None of them runs a frame: a
 * rectangle reflects the latest change when it is asked for. Unless a test sets another screen, it
 * is 720 x 1280 at scale 1, so canvas units and pixels have the same size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_fixture.h"

namespace haul::test {
namespace {

using engine::Vec2;
using engine::Vec3;
using ui::Rect;
using ui::RectTransform;

::testing::AssertionResult RectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    // The tolerance is absolute and applies to each of the four values. A NaN fails too, since no
    // comparison with it is true.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.width - expected.width) <= tolerance &&
        std::fabs(actual.height - expected.height) <= tolerance)
        return ::testing::AssertionSuccess();
    // The message spells out both rectangles, because a bare false would not tell which side is
    // off.
    return ::testing::AssertionFailure()
           << "rect (" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height
           << ") expected (" << expected.x << ", " << expected.y << ", " << expected.width << ", "
           << expected.height << ")";
}

class LayoutTest : public UiTest {
protected:
    LayoutTest() {
        // The empty scene comes first, since the canvas is created in whatever scene is active.
        EmptyScene();
        _canvasObject = ActiveScene().CreateObject("Canvas");
        _canvas = _canvasObject->AddComponent<ui::Canvas>();
        _canvasObject->AddComponent<RectTransform>();
    }

    RectTransform* Element(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                           Vec2 sizeDelta, engine::Transform* parent = nullptr) {
        // Without a parent the element goes directly under the canvas, so its anchors are
        // fractions of the whole screen.
        auto* o = ActiveScene().CreateObject(name, parent ? parent : &_canvasObject->transform());
        auto* r = o->AddComponent<RectTransform>();
        r->AnchorMin = anchorMin;
        r->AnchorMax = anchorMax;
        r->Pivot = pivot;
        r->AnchoredPosition = position;
        r->SizeDelta = sizeDelta;
        return r;
    }

    engine::SceneObject* _canvasObject = nullptr;
    ui::Canvas* _canvas = nullptr;
};

TEST_F(LayoutTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    // The size is the anchors' span of the parent plus sizeDelta, and the local rectangle starts
    // at minus pivot times size. With margins: 720 - 40 = 680 wide, from -340. In the top-right
    // corner the pivot is at (720 - 10, 1280 - 20) = (710, 1260), and taking off 100 x 50 gives
    // (610, 1210).
    const struct {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect local;   // relative to the pivot, canvas units
        Rect screen;  // pixels
    } cases[] = {
        {"centred fixed size",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {-100, -50, 200, 100},
         {260, 590, 200, 100}},
        {"full stretch",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {-360, -640, 720, 1280},
         {0, 0, 720, 1280}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {-340, -620, 680, 1240},
         {20, 20, 680, 1240}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {-100, -50, 100, 50},
         {610, 1210, 100, 50}},
        {"bottom band", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 120}, {-360, 0, 720, 120}, {0, 30, 720, 120}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {50, 60}, {10, 20}, {0, 0, 10, 20}, {50, 60, 10, 20}},
        {"left half, pivot right",
         {0, 0},
         {.5f, 1},
         {1, .5f},
         {0, 0},
         {0, 0},
         {-360, -640, 360, 1280},
         {0, 0, 360, 1280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The elements of earlier cases stay under the canvas; siblings do not affect each other's
        // rectangles.
        RectTransform* r = Element(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        EXPECT_TRUE(RectNear(r->LocalRect(), c.local));
        EXPECT_TRUE(RectNear(r->ScreenRect(), c.screen));
    }
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentsRectangle) {
    // The panel starts at x 260, so its left half is 260 to 360. The corner's anchor is that
    // half's bottom right, (360, 590); moved by (-5, 5) and with its pivot on its own right edge,
    // it starts at 355 - 20 = 335.
    RectTransform* panel = Element("Panel", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
    RectTransform* leftHalf =
        Element("Left", {0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0}, &panel->transform());
    RectTransform* corner =
        Element("Corner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {20, 10}, &leftHalf->transform());
    EXPECT_TRUE(RectNear(leftHalf->ScreenRect(), Rect{260, 590, 100, 100}));
    EXPECT_TRUE(RectNear(corner->ScreenRect(), Rect{335, 595, 20, 10}));

    // The parent grows: the children follow at the next layout.
    panel->SizeDelta = {400, 100};
    // The panel now runs from 160 to 560. Its left half doubles in width but still ends at 360, so
    // the corner, tied to that edge, stays where it was.
    EXPECT_TRUE(RectNear(leftHalf->ScreenRect(), Rect{160, 590, 200, 100}));
    EXPECT_TRUE(RectNear(corner->ScreenRect(), Rect{335, 595, 20, 10}));

    // The width a progress bar measures from its world corners.
    Vec3 corners[4];
    panel->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal and give the width; 0 and 1 share a side and give the height.
    EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 400.0f);
    EXPECT_FLOAT_EQ(corners[1].y - corners[0].y, 100.0f);
}

TEST_F(LayoutTest, ReferenceResolutionScalingMatchesWidthHeightOrBoth) {
    // The match blends the two ratios as powers, width^(1 - match) * height^match, and not as an
    // average. Halfway in landscape, 1280/720 and 720/1280 cancel out to exactly 1, where an
    // average would give about 1.17.
    const struct {
        const char* name;
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {"reference screen", {720, 1280}, 0.5f, 1.0f},
        {"twice the reference", {1440, 2560}, 0.5f, 2.0f},
        {"half the reference", {360, 640}, 0.0f, 0.5f},
        {"wider, match width", {1080, 1280}, 0.0f, 1.5f},
        {"wider, match height", {1080, 1280}, 1.0f, 1.0f},
        {"wider, halfway", {1080, 1280}, 0.5f, std::sqrt(1.5f)},
        {"landscape, halfway", {1280, 720}, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ui::Canvas::ScaleFactorFor(c.screen, {720, 1280}, c.match), c.scale, 1e-4f);
    }

    // On a screen twice the reference, a layout made for the reference keeps its proportions.
    SetScreen(1440, 2560);
    // Both ratios are 2 here, so the scale is 2 whatever the match. Sizes and offsets double
    // alike: the corner's pivot is at (1440 - 20, 2560 - 40), and its 200 x 100 pixels start at
    // (1220, 2420).
    RectTransform* full = Element("Full", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    RectTransform* box = Element("Box", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
    RectTransform* corner = Element("Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
    EXPECT_TRUE(RectNear(full->ScreenRect(), Rect{0, 0, 1440, 2560}));
    EXPECT_TRUE(RectNear(box->ScreenRect(), Rect{520, 1180, 400, 200}));
    EXPECT_TRUE(RectNear(corner->ScreenRect(), Rect{1220, 2420, 200, 100}));
    // The local rectangle stays in canvas units, so the scale does not show in it.
    EXPECT_TRUE(RectNear(box->LocalRect(), Rect{-100, -50, 200, 100}));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPositionAndSurvivesAResize) {
    RectTransform* cursor = Element("Cursor", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {40, 40});
    // Called for its effect, not its result: the element is laid out once, so the move below
    // starts from a settled place.
    cursor->ScreenRect();
    // A tween moves UI objects through their Transform, in screen pixels.
    cursor->transform().SetPosition(Vec3(100, 200, 0));
    // The position set is the pivot's, so the 40 x 40 rectangle starts 20 before it. Measured from
    // the anchor at (360, 640), that is 100 - 360 = -260 and 200 - 640 = -440.
    EXPECT_TRUE(RectNear(cursor->ScreenRect(), Rect{80, 180, 40, 40}));
    EXPECT_FLOAT_EQ(cursor->AnchoredPosition.x, -260.0f);
    EXPECT_FLOAT_EQ(cursor->AnchoredPosition.y, -440.0f);

    SetScreen(1440, 2560);
    // The offset is kept in canvas units and scaled by 2: 720 - 520 = 200 and 1280 - 880 = 400 for
    // the pivot, less half of the 80 pixels. A position kept in pixels would have stayed at (100,
    // 200).
    EXPECT_TRUE(RectNear(cursor->ScreenRect(), Rect{160, 360, 80, 80}));

    // This also takes pixels for the pivot; x 720 is the middle of the wider screen, hence an
    // anchored x of 0.
    cursor->SetScreenPosition({720, 100});
    EXPECT_TRUE(RectNear(cursor->ScreenRect(), Rect{680, 60, 80, 80}));
    EXPECT_FLOAT_EQ(cursor->AnchoredPosition.x, 0.0f);

    // Scaling the Transform scales the element about its pivot.
    cursor->transform().SetLocalScale(Vec3(0.5f));
    // Half of 80 is 40 around the pivot at (720, 100), which does not move.
    EXPECT_TRUE(RectNear(cursor->ScreenRect(), Rect{700, 80, 40, 40}));
}

TEST_F(LayoutTest, SizeWithCurrentAnchorsSetsTheFinalSize) {
    RectTransform* band = Element("Band", {0.25f, 0}, {0.75f, 0}, {0.5f, 0}, {0, 0}, {0, 50});
    // True picks the width. The anchors span half of 720, which is 360, so SizeDelta has to supply
    // the other 140 to reach 500.
    band->SetSizeWithCurrentAnchors(true, 500);
    EXPECT_FLOAT_EQ(band->Size().x, 500.0f);
    EXPECT_FLOAT_EQ(band->SizeDelta.x, 140.0f);
}

}  // namespace
}  // namespace haul::test
