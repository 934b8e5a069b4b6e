/*
 * Loads small scenes from JSON and checks how a progress signal reaches the screen: the view shows
 * or hides its panel and the bar and labels follow. Results are read from the scene objects
 * themselves. Strings starting with "@" refer to objects by path, so the names in the JSON and the
 * paths in the helpers must change together. A stepping text counter and the camera handed to a
 * canvas are tested here too.
 */
#include <gtest/gtest.h>

#include "framework/di/camera_handler.h"
#include "framework/di/inject_camera_in_canvas.h"
#include "framework/utils/progress_view.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

class ProgressViewTest : public FrameworkTest {
protected:
    // Both anchors of Bar are the same point, so its width is its SizeDelta.x of 400 and does not
    // depend on the 600 wide panel. The pivot on the left edge lets it grow to the right.
    void Load() {
        LoadSceneJson(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
                {"name": "Panel", "components": [{"type": "RectTransform", "SizeDelta": [600, 120]}], "children": [
                    {"name": "Bar", "components": [{"type": "RectTransform", "SizeDelta": [400, 20],
                                                    "AnchorMin": [0, 0.5], "AnchorMax": [0, 0.5], "Pivot": [0, 0.5]}]},
                    {"name": "Current", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                    {"name": "Next", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]},
            {"name": "Progress", "components": [
                {"type": "UiProgressViewBar", "_currentLevelText": "@Canvas/Panel/Current",
                 "_nextLevelText": "@Canvas/Panel/Next", "_bar": "@Canvas/Panel/Bar"},
                {"type": "UiProgressView", "_panel": "@Canvas/Panel", "_viewBar": "@Progress"}]}]})");
    }
    // This and the other lookups dereference what they find unchecked, so Load must run first.
    ui::RectTransform& Bar() {
        return *ActiveScene().FindObject("Canvas/Panel/Bar")->GetComponent<ui::RectTransform>();
    }
    std::string TextOf(const char* path) {
        return ActiveScene().FindObject(path)->GetComponent<ui::Text>()->Content;
    }
    framework::UiProgressView& View() {
        return *ActiveScene().FindObject("Progress")->GetComponent<framework::UiProgressView>();
    }
};

TEST_F(ProgressViewTest, TheBarFillsItsMeasuredWidthWithoutClampingAndTheLabelsFollow) {
    Load();
    auto* bar = ActiveScene().FindObject("Progress")->GetComponent<framework::UiProgressViewBar>();
    // The full length has to be taken from the bar before a signal resizes it, since the widths
    // below are fractions of it.
    EXPECT_FLOAT_EQ(bar->TotalBarLength(), 400);
    const struct {
        float proc;
        float width;
    } cases[] = {{0.25f, 100}, {1, 400}, {1.5f, 600}, {0, 0}};
    // The rounds share one bar. After 0.25 has set the width to 100, a value of 1 must give 400
    // again, so the width is worked out from the stored length and not from the current one. 1.5 x
    // 400 = 600 shows there is no clamp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proc);
        View().SignalOnEvent({true, c.proc, 3, 4});
        EXPECT_FLOAT_EQ(Bar().SizeDelta.x, c.width);
        EXPECT_FLOAT_EQ(Bar().SizeDelta.y, 20);
    }
    EXPECT_EQ(TextOf("Canvas/Panel/Current"), "3");
    EXPECT_EQ(TextOf("Canvas/Panel/Next"), "4");
}

TEST_F(ProgressViewTest, AHiddenPanelStillUpdatesItsBarAndLabels) {
    Load();
    // The false flag hides the panel, yet 0.5 x 400 = 200 is still written, so the bar is up to
    // date when the panel is shown again.
    View().SignalOnEvent({false, 0.5f, 7, 8});
    EXPECT_FALSE(ActiveScene().FindObject("Canvas/Panel")->ActiveSelf());
    EXPECT_FLOAT_EQ(Bar().SizeDelta.x, 200);
    EXPECT_EQ(TextOf("Canvas/Panel/Next"), "8");
}

TEST_F(ProgressViewTest, TheCounterStepsTowardsItsEndAndStopsThere) {
    Load();
    ui::Text* text = ActiveScene().FindObject("Canvas/Panel/Current")->GetComponent<ui::Text>();
    framework::CounterAnimationWithStep up(0, 22, 5, text);
    std::vector<std::string> shown;
    // UpdateStep writes the text and then tells whether more steps remain. It returns true for 5,
    // 10, 15 and 20 but false for 22, where the last step is cut short, so the final text is
    // collected after the loop.
    while (up.UpdateStep())
        shown.push_back(text->Content);
    shown.push_back(text->Content);
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "10", "15", "20", "22"}));
    EXPECT_FALSE(up.UpdateStep());
    // The start lies above the end, so this one counts down. A step of 0 taken literally would
    // never reach 1.
    framework::CounterAnimationWithStep down(3, 1, 0, text);
    down.UpdateStep();
    EXPECT_EQ(text->Content, "2") << "a step of 0 counts by one";
}

TEST_F(FrameworkTest, TheCanvasGetsTheCameraHoldersCamera) {
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}]},
        {"name": "Camera", "components": [{"type": "Camera"}, {"type": "FrameworkCameraHandler"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "InjectCameraInCanvas"}]}]})");
    // Nothing in the test assigns the camera, so it must have been injected by the time the scene
    // is loaded.
    auto* canvas = ActiveScene().FindObject("Canvas")->GetComponent<ui::Canvas>();
    EXPECT_EQ(canvas->GetWorldCamera(), ActiveScene().FindObject("Camera")->GetComponent<engine::Camera>());
}

}  // namespace
}  // namespace haul::test
