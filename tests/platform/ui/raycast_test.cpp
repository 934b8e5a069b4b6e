#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/components/overlay.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_helper.h"
#include "tests/platform/ui/ui_fixture.h"

namespace haul::test {
namespace {

using engine::Vec2;

// Two canvases over the reference screen (720 x 1280, centre 360, 640). Back canvas: Panel 400 x 400 with
// Inner 100 x 100, then Sibling 200 x 200 drawn after them; a rotated bar; an image that is no raycast
// target; a group that lets raycasts through; an inactive image. Front canvas (higher sort order, authored
// first): a transparent image, then Front 50 x 50 over it.
constexpr const char* kRaycastScene = R"({"objects": [
  {"name": "Front", "components": [{"type": "Canvas", "SortOrder": 5}, {"type": "RectTransform"}], "children": [
    {"name": "Clear", "components": [{"type": "RectTransform", "SizeDelta": [60, 60]},
                                     {"type": "Image", "Color": "#FFFFFF00"}]},
    {"name": "Front", "components": [{"type": "RectTransform", "SizeDelta": [50, 50]}, {"type": "Image"}]}
  ]},
  {"name": "Back", "components": [{"type": "Canvas", "SortOrder": 0}, {"type": "RectTransform"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "SizeDelta": [400, 400]}, {"type": "Image"}],
     "children": [
       {"name": "Inner", "components": [{"type": "RectTransform", "SizeDelta": [100, 100]}, {"type": "Image"}]}
     ]},
    {"name": "Sibling", "components": [{"type": "RectTransform", "SizeDelta": [200, 200]}, {"type": "Image"}]},
    {"name": "Bar", "transform": {"rotation": [0, 0, 90]},
     "components": [{"type": "RectTransform", "AnchoredPosition": [0, 300], "SizeDelta": [200, 20]},
                    {"type": "Image"}]},
    {"name": "Decor", "components": [{"type": "RectTransform", "SizeDelta": [300, 300]},
                                     {"type": "Image", "RaycastTarget": false}]},
    {"name": "Group", "components": [{"type": "RectTransform", "SizeDelta": [300, 300]},
                                     {"type": "CanvasGroup", "BlocksRaycasts": false}],
     "children": [{"name": "Ghost", "components": [{"type": "RectTransform", "SizeDelta": [300, 300]},
                                                   {"type": "Image"}]}]},
    {"name": "Hidden", "active": false,
     "components": [{"type": "RectTransform", "SizeDelta": [300, 300]}, {"type": "Image"}]}
  ]},
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
]})";

class RaycastTest : public UiTest {
protected:
    RaycastTest() { LoadSceneJson(kRaycastScene); }

    std::vector<std::string> HitsAt(Vec2 p) {
        std::vector<ui::RaycastResult> results{ui::RaycastResult{}};  // stale content is cleared
        ui::PointerEventData data(ui::EventSystem::Current(ActiveScene()));
        data.Position = p;
        ui::EventSystem::Current(ActiveScene())->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& r : results) {
            // EXPECT, since ASSERT cannot be used in a function that returns a value.
            EXPECT_TRUE(r.IsValid());
            // The first part is the raycaster's object, here the canvas, not the parent: Inner, a
            // child of Panel, reads Back/Inner.
            names.push_back(r.Raycaster->object().Name() + "/" + r.Object->Name());
        }
        return names;
    }
};

TEST_F(RaycastTest, HitsComeFrontToBackAndSkipWhatIsNoTarget) {
    // Stops the test here if there is no EventSystem, as HitsAt dereferences it.
    ASSERT_NE(ui::EventSystem::Current(ActiveScene()), nullptr);
    // Panel covers x 160..560 and y 440..840, Sibling x 260..460, Inner x 310..410. So x = 440 is
    // past Inner but within Sibling, and (559, 441) is one unit inside Panel's corner. Clear is
    // hit in spite of its zero alpha. Unturned, the bar would reach x = 460 and be hit at (450,
    // 940); turned, it covers x 350..370 and y 840..1040.
    const struct {
        const char* name;
        Vec2 point;
        std::vector<std::string> hits;
    } cases[] = {
        {"centre", {360, 640}, {"Front/Front", "Front/Clear", "Back/Sibling", "Back/Inner", "Back/Panel"}},
        {"inside the sibling only", {360 + 80, 640}, {"Back/Sibling", "Back/Panel"}},
        {"panel edge", {360 + 199, 640 - 199}, {"Back/Panel"}},
        {"outside everything", {20, 20}, {}},
        // The bar is 200 x 20 turned a quarter: it stands upright around (360, 940).
        {"along the turned bar", {360, 940 + 90}, {"Back/Bar"}},
        {"beside the turned bar", {360 + 90, 940}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitsAt(c.point), c.hits);
    }
}

TEST_F(RaycastTest, DisabledOrShrunkGraphicsAndHiddenCanvasesAreNotHit) {
    Find("Front/Front").GetComponent<ui::Image>()->SetEnabled(false);
    // A zero scale leaves the rectangle no area, so Sibling drops out although it stays active and
    // enabled.
    Find("Back/Sibling").transform().SetLocalScale(engine::Vec3(0));
    EXPECT_EQ(HitsAt({360, 640}), (std::vector<std::string>{"Front/Clear", "Back/Inner", "Back/Panel"}));
    Find("Front").GetComponent<ui::Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitsAt({360, 640}), (std::vector<std::string>{"Back/Inner", "Back/Panel"}));
    // Hidden is the last child of Back, so once active it comes before Inner and Panel. The
    // earlier changes still hold.
    Find("Back/Hidden").SetActive(true);
    EXPECT_EQ(HitsAt({360, 640}), (std::vector<std::string>{"Back/Hidden", "Back/Inner", "Back/Panel"}));
}

TEST_F(RaycastTest, RaisingTheSortOrderBringsACanvasToTheFront) {
    // 10 beats Front's 5, so all of Back's hits move ahead; the order within each canvas stays the
    // same.
    Find("Back").GetComponent<ui::Canvas>()->SortOrder = 10;
    EXPECT_EQ(HitsAt({360, 640}), (std::vector<std::string>{"Back/Sibling", "Back/Inner", "Back/Panel",
                                                            "Front/Front", "Front/Clear"}));
}

TEST_F(RaycastTest, TheOverlayDrawsCanvasesBackToFrontWithGroupAlpha) {
    Find("Back/Group").GetComponent<ui::CanvasGroup>()->Alpha = 0.5f;
    Find("Back/Group/Ghost").GetComponent<ui::Image>()->Color = engine::Color(1, 0, 0, 0.8f);
    std::vector<engine::OverlayItem> items;
    // Decor and Ghost are listed for drawing although raycasts pass them by.
    engine::Overlay::Build(ActiveScene(), items);
    // Back: Panel, Inner, Sibling, Bar, Decor, Ghost; Front: Front (the clear image draws nothing).
    ASSERT_EQ(items.size(), 7u);
    // Ghost's own alpha times that of its group: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(items[5].color.w, 0.4f, 1e-6f);
    EXPECT_EQ(items[0].size, Vec2(400, 400));
    // The origin is the lower left corner: 360 - 200 and 640 - 200.
    EXPECT_EQ(items[0].origin, Vec2(160, 440));
    EXPECT_EQ(items[6].size, Vec2(50, 50));
}

// What the pointer is over, as the drag input and the settings panel ask it: the hits of the scene under its
// own engine's pointer, in a list of that engine's, which another engine's question leaves as it is.
TEST_F(RaycastTest, TheHitTestListIsEachEnginesOwn) {
    _input.Tap(Eng().time().frameCount + 1, {360, 640});
    RunFrames(1);
    const std::vector<ui::RaycastResult>& hits = ui::UiHelper::RaycastMouse(ActiveScene());
    EXPECT_EQ(hits.size(), 5u);
    EXPECT_TRUE(ui::UiHelper::IsOnUi(ActiveScene()));

    engine::EngineOptions options;
    options.dataDir = _dir / "other-data";
    options.logToStderr = false;
    engine::Engine other(options);
    ui::RegisterUiTypes(other.components());
    other.LoadSceneFile(_dir / "content" / "scenes" / "test_scene.json");
    other.Frame();
    EXPECT_TRUE(ui::UiHelper::RaycastMouse(*other.ActiveScene()).empty()) << "its pointer is over nothing";
    EXPECT_FALSE(ui::UiHelper::IsOnUi(*other.ActiveScene()));
    EXPECT_EQ(hits.size(), 5u) << "the first engine's hits are still there to read";
}

}  // namespace
}  // namespace haul::test
