/*
 * Checks that a card swaps its authored placement for a wide one when the screen turns landscape,
 * and gets it back afterwards. The fixture builds the canvas and card in code. The tests then set
 * a screen size, let a frame or an enable apply the layout, and read the resulting screen
 * rectangle.
 */
#include <gtest/gtest.h>

#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/wide_layout.h"
#include "tests/platform/ui/ui_fixture.h"

namespace haul::test {
namespace {

using engine::Vec2;

// A bottom card as the start screen has, with its wide placement at the right edge, at three quarters size.
class WideLayoutTest : public UiTest {
protected:
    WideLayoutTest() {
        EmptyScene();
        auto* canvasObject = ActiveScene().CreateObject("Canvas");
        canvasObject->AddComponent<ui::Canvas>();
        canvasObject->AddComponent<ui::RectTransform>();
        _card = ActiveScene().CreateObject("Card", &canvasObject->transform());
        _rect = _card->AddComponent<ui::RectTransform>();
        // Anchors and pivot share the bottom centre, so the position is that of the card's bottom
        // middle: on a 720 wide screen it lies at (360, 50).
        _rect->AnchorMin = _rect->AnchorMax = _rect->Pivot = Vec2(0.5f, 0);
        _rect->AnchoredPosition = Vec2(0, 50);
        _rect->SizeDelta = Vec2(620, 330);
        // Added after the rect has its values, so the authored placement is complete whenever this
        // component first reads it.
        _wide = _card->AddComponent<ui::WideLayout>();
        _wide->Scale = 0.75f;
    }

    ui::Rect Screen() { return _rect->ScreenRect(); }

    engine::SceneObject* _card = nullptr;
    ui::RectTransform* _rect = nullptr;
    ui::WideLayout* _wide = nullptr;
};

TEST_F(WideLayoutTest, ALandscapeScreenMovesTheCardBesideTheMiddleAndBack) {
    SetScreen(720, 1280);
    RunFrames(1);
    EXPECT_FALSE(_wide->IsWide());
    EXPECT_NEAR(Screen().Center().x, 360, 0.5f);
    EXPECT_NEAR(Screen().y, 50, 0.5f);

    SetScreen(1280, 720);
    RunFrames(1);
    ASSERT_TRUE(_wide->IsWide());
    const ui::Rect wide = Screen();
    EXPECT_NEAR(wide.x + wide.width, 1280 - 24, 0.5f);  // right edge, 24 units in
    EXPECT_NEAR(wide.Center().y, 360, 0.5f);
    EXPECT_NEAR(wide.width, 620 * 0.75f, 0.5f);
    // The card is 465 wide and ends at 1256, so its left edge is at 791, past the limit of 768.
    EXPECT_GT(wide.x, 1280 * 0.6f) << "clear of the middle of the screen";

    // Back in portrait the authored placement returns whole, scale included.
    SetScreen(720, 1280);
    RunFrames(1);
    EXPECT_FALSE(_wide->IsWide());
    EXPECT_NEAR(Screen().Center().x, 360, 0.5f);
    EXPECT_NEAR(Screen().y, 50, 0.5f);
    EXPECT_NEAR(Screen().width, 620, 0.5f);
}

TEST_F(WideLayoutTest, ASquareScreenKeepsTheTallPlacement) {
    SetScreen(1080, 1080);
    RunFrames(2);
    EXPECT_FALSE(_wide->IsWide());
}

TEST_F(WideLayoutTest, AnElementEnabledOnAWideScreenStartsInItsWidePlacement) {
    SetScreen(1280, 720);
    // Switched off before the frame runs, so the wide placement can come only from the enabling
    // below, after which no frame follows.
    _card->SetActive(false);
    RunFrames(1);
    _card->SetActive(true);
    EXPECT_TRUE(_wide->IsWide()) << "placed at enable, before its first frame is drawn";
    EXPECT_NEAR(Screen().x + Screen().width, 1256, 0.5f);
}

}  // namespace
}  // namespace haul::test
