/*
 * Runs tweens on a single UI element and checks the component fields they write, partway and at
 * the end. The fixture loads a 100 x 100 ring and keeps pointers to its components; each test
 * starts tweens and advances them with RunFrames. Twelve frames make 0.2 s, so a frame count
 * decides whether a tween is still running.
 */
#include <gtest/gtest.h>

#include "platform/engine/objects/scene_object.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "tests/platform/ui/ui_fixture.h"

namespace haul::test {
namespace {

using engine::Vec2;

class UiTweenTest : public UiTest {
protected:
    UiTweenTest() {
        LoadSceneJson(R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Ring", "components": [{"type": "RectTransform", "SizeDelta": [100, 100]}, {"type": "Image"},
                                            {"type": "CanvasGroup"}]}]}]})");
        _ring = Find("Canvas/Ring").GetComponent<ui::RectTransform>();
        _image = Find("Canvas/Ring").GetComponent<ui::Image>();
        _group = Find("Canvas/Ring").GetComponent<ui::CanvasGroup>();
    }
    // These point into the scene and are not owned; they must not be used once the ring is
    // destroyed.
    ui::RectTransform* _ring = nullptr;
    ui::Image* _image = nullptr;
    ui::CanvasGroup* _group = nullptr;
};

// The ring of a pressed cursor: it swells to 1.5 times its size and fades to 0.2 over 0.4 s, and a release
// halfway sends it back from wherever it got to.
TEST_F(UiTweenTest, SizeAndAlphaTweensReachTheirEndAndCanBeTakenOver) {
    tween::TweenHandle grow = ui::SizeDeltaTo(*_ring, Vec2(150, 150), 0.4f);
    tween::TweenHandle fade = ui::FadeTo(*_image, 0.2f, 0.4f);
    RunFrames(12);  // 0.2 s
    const Vec2 halfway = _ring->SizeDelta;
    // Only the range is checked, so the test does not depend on the easing curve.
    EXPECT_GT(halfway.x, 100.0f);
    EXPECT_LT(halfway.x, 150.0f);
    EXPECT_GT(_image->Alpha(), 0.2f);
    EXPECT_LT(_image->Alpha(), 1.0f);

    // The old tweens still have half their time left and would go on writing the same fields as
    // the new ones.
    grow.Kill();
    fade.Kill();
    ui::SizeDeltaTo(*_ring, Vec2(100, 100), 0.4f);
    ui::FadeTo(*_image, 1.0f, 0.4f);
    RunFrames(1);
    EXPECT_LT(_ring->SizeDelta.x, halfway.x) << "shrinks from where it got to";
    EXPECT_GT(_ring->SizeDelta.x, 100.0f);
    // With the frame before, 31 frames pass where 0.4 s takes 24, so the end values can be
    // compared exactly.
    RunFrames(30);
    EXPECT_EQ(_ring->SizeDelta, Vec2(100, 100));
    EXPECT_FLOAT_EQ(_image->Alpha(), 1.0f);
    EXPECT_EQ(_ring->ScreenRect().width, 100.0f);
}

TEST_F(UiTweenTest, GroupFadesPositionMovesAndADestroyedElementStopsItsTween) {
    ui::FadeTo(*_group, 0.0f, 0.2f);
    ui::AnchoredPositionTo(*_ring, Vec2(200, -100), 0.2f);
    RunFrames(15);
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
    EXPECT_EQ(_ring->AnchoredPosition, Vec2(200, -100));
    EXPECT_EQ(_ring->ScreenRect().Center(), Vec2(360 + 200, 640 - 100));

    // Three frames are far less than this tween's 1 s, so it can be inactive only because its
    // target went away.
    tween::TweenHandle colour = ui::ColorTo(*_image, engine::Color(1, 0, 0, 1), 1.0f);
    ActiveScene().Destroy(&Find("Canvas/Ring"));
    RunFrames(3);
    EXPECT_FALSE(colour.IsActive());
}

}  // namespace
}  // namespace haul::test
