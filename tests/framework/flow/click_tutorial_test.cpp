/*
 * Drives the click hint through its two signals and watches when the hint and its animation
 * appear. Showing or hiding the hint takes effect inside Fire, while the animation follows from a
 * delayed start half a second later, so the tests count frames at 60 per second. They also fix
 * what a second show or an early hide does to a start that is still pending.
 */
#include <gtest/gtest.h>

#include "framework/di/mono_di.h"
#include "framework/flow/click_tutorial_ui.h"
#include "platform/engine/components/animator.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

using framework::ClickTutorialAnchorPositionSignal;
using framework::ClickTutorialSignal;

// The hint's animation sits outside the hint so that what the delayed start does stays visible to the test.
constexpr const char* kScene = R"({"objects": [
  {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Hint", "components": [{"type": "RectTransform", "SizeDelta": [80, 80]}, {"type": "Image"}]},
    {"name": "HintAnimation", "components": [{"type": "Animator"}]}]},
  {"name": "Tutorial", "components": [{"type": "ClickTutoralUi", "_view": "@Canvas/Hint#RectTransform",
     "_animator1": "@Canvas/HintAnimation#Animator"}]}
]})";

class ClickTutorialTest : public FrameworkTest {
protected:
    // The scene is loaded and started before each test body, so the signals already have their
    // listener.
    ClickTutorialTest() { LoadSceneJson(kScene); }
    engine::SceneObject& Find(const char* path) { return *ActiveScene().FindObject(path); }
    framework::SignalBus& Bus() { return *Find("System").GetComponent<framework::MonoDI>()->Bus(); }
    bool HintShown() { return Find("Canvas/Hint").ActiveSelf(); }
    // Needs both the active object and the enabled animator, because the hint's start turns both
    // off and the delayed start has to turn both on.
    bool Animating() {
        engine::SceneObject& o = Find("Canvas/HintAnimation");
        return o.ActiveSelf() && o.GetComponent<engine::Animator>()->Enabled();
    }
};

TEST_F(ClickTutorialTest, HiddenUntilSignalledThenTheAnimationStartsHalfASecondLater) {
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(Find("Canvas/HintAnimation").ActiveSelf());
    EXPECT_FALSE(Find("Canvas/HintAnimation").GetComponent<engine::Animator>()->Enabled());

    Bus().Fire(ClickTutorialSignal(true));
    EXPECT_TRUE(HintShown()) << "the hint shows at once";
    RunFrames(27);  // 0.45 s
    EXPECT_FALSE(Animating());
    // 27 + 6 = 33 frames are 0.55 s, just past the delay.
    RunFrames(6);
    EXPECT_TRUE(Animating());

    Bus().Fire(ClickTutorialSignal(false));
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(Find("Canvas/HintAnimation").ActiveSelf());
    EXPECT_FALSE(Find("Canvas/HintAnimation").GetComponent<engine::Animator>()->Enabled());
}

TEST_F(ClickTutorialTest, ASecondShowRestartsTheDelay) {
    Bus().Fire(ClickTutorialSignal(true));
    RunFrames(18);  // 0.3 s
    // Moves the due time from 0.5 s to 0.3 + 0.5 = 0.8 s. The check at 36 frames, 0.6 s, falls
    // between the two; the one at 51 frames, 0.85 s, comes after both.
    Bus().Fire(ClickTutorialSignal(true));
    RunFrames(18);  // 0.6 s after the first show
    EXPECT_FALSE(Animating()) << "the first show's start was stopped";
    RunFrames(15);
    EXPECT_TRUE(Animating());
}

TEST_F(ClickTutorialTest, HidingLeavesAPendingStartInPlace) {
    Bus().Fire(ClickTutorialSignal(true));
    RunFrames(6);
    // Hidden at 0.1 s with the start due at 0.5 s. After 36 frames, 0.6 s, the animation runs
    // although the hint is hidden: hiding does not cancel the wait.
    Bus().Fire(ClickTutorialSignal(false));
    RunFrames(30);
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(Animating());
}

TEST_F(ClickTutorialTest, TheAnchorSignalPlacesTheHintAndShowsOrHidesIt) {
    auto* rect = Find("Canvas/Hint").GetComponent<ui::RectTransform>();
    // The signal carries three coordinates; the third, 7 here, has no part in the two-dimensional
    // anchored position.
    Bus().Fire(ClickTutorialAnchorPositionSignal(true, {120, -300, 7}));
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(rect->AnchoredPosition, engine::Vec2(120, -300));
    Bus().Fire(ClickTutorialAnchorPositionSignal(false, {-40, 25, 0}));
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(rect->AnchoredPosition, engine::Vec2(-40, 25)) << "placed even when hidden";
}

}  // namespace
}  // namespace haul::test
