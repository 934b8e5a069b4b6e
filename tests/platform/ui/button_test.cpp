/*
 * Drives a button in a loaded scene with pointer events scripted for exact frames, then checks the
 * click count, the log, the sound and the drawn colour. Loading the scene uses up frame 1, so the
 * tests script their input from frame 2 on. An event is queued first and plays when the engine
 * reaches the frame it names, so input has to be added before that frame is run. The click counter
 * on the button's own object is what the tests, the probe and the sound listener read.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/core/log.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/log_on_click.h"
#include "tests/platform/ui/ui_fixture.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using engine::Vec2;
using Kind = engine::InputEvent::Kind;

// Remembers, in its late update, the frame in which it first saw the click counter move.
class LateProbe : public engine::Behaviour {
    HAUL_COMPONENT(LateProbe, engine::Behaviour);

public:
    engine::Ref<ui::LogOnClick> Watched;
    uint64_t seenAtFrame = 0;
    void OnAfterUpdates() override {
        // Zero stands for not seen yet, which works because the frames count from 1. Once set, the
        // value stays, so later clicks do not move it.
        if (!seenAtFrame && Watched && Watched->Count > 0) seenAtFrame = time().frameCount;
    }
    template <class B>
    static void Reflect(B& type) {
        // The name is the key under which the scene's JSON hands the probe the click counter to
        // watch.
        type.Field("Watched", &LateProbe::Watched);
    }
};

// A full-screen panel with a 200 x 100 button in its middle (a label on it), a cover that can be put in front
// of the button, and a probe.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
       {"type": "Image"}], "children": [
      {"name": "Button", "components": [
         {"type": "RectTransform", "SizeDelta": [200, 100]}, {"type": "Image", "Color": "#2F80ED"},
         {"type": "Button", "OnClick": [{"target": "@Canvas/Panel/Button#LogOnClick", "method": "Log"}]},
         {"type": "LogOnClick", "Message": "start pressed"}],
       "children": [{"name": "Label", "components": [
         {"type": "RectTransform", "SizeDelta": [120, 40]}, {"type": "Text", "Text": "Start"}]}]}
    ]},
    {"name": "Cover", "active": false,
     "components": [{"type": "RectTransform", "SizeDelta": [300, 300]}, {"type": "Image"}]}
  ]},
  {"name": "Probe", "components": [{"type": "LateProbe", "Watched": "@Canvas/Panel/Button#LogOnClick"}]}
]})";

class ButtonTest : public UiTest {
protected:
    ButtonTest() {
        // The type has to be registered before the load, since the scene names it as a component.
        Eng().components().Register<LateProbe>("LateProbe");
        LoadSceneJson(kScene);  // frame 1
    }
    ui::LogOnClick& Clicks() { return *Find("Canvas/Panel/Button").GetComponent<ui::LogOnClick>(); }
    // Queues one event for an absolute frame number and runs nothing; the test has to run the
    // frames itself.
    void Pointer(uint64_t frame, Kind kind, Vec2 p) {
        _input.Add(frame, InputEvent{kind, p, engine::Key::Unknown});
    }
};

TEST_F(ButtonTest, ClicksOnlyWhenPressedAndReleasedOverTheButton) {
    // On the 720 x 1280 screen the button covers x 260 to 460 and y 590 to 690, so edge is one
    // pixel inside its corner. The point off misses the button but is still over the panel.
    const Vec2 on{360, 640}, label{360, 650}, off{360, 300}, edge{459, 689};
    const struct {
        const char* name;
        Vec2 down, up;
        Vec2 via;  // a move in between
        bool cover, interactable;
        int clicks;
    } cases[] = {
        {"tap on the button", on, on, on, false, true, 1},
        {"tap on its label", label, label, label, false, true, 1},
        {"tap at its edge", edge, edge, edge, false, true, 1},
        {"press on it, release outside", on, off, off, false, true, 0},
        {"press outside, release on it", off, on, on, false, true, 0},
        {"drag off and back before the release", on, on, off, false, true, 1},
        {"covered by an image in front", on, on, on, true, true, 0},
        {"not interactable", on, on, on, false, false, 0},
    };
    // The cases share one scene, so each gets its own stretch of frames: the first has its input
    // at 2, 3 and 4 and runs to 6, the next starts at 7.
    uint64_t frame = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are set in each case, so nothing carries over from the one before. The
        // cover is 300 x 300 and comes after the panel, so it lies over the whole button.
        Find("Canvas/Cover").SetActive(c.cover);
        Find("Canvas/Panel/Button").GetComponent<ui::Button>()->Interactable = c.interactable;
        // The counter keeps growing from case to case, so only the difference counts.
        const int before = Clicks().Count;
        Pointer(frame, Kind::PointerDown, c.down);
        Pointer(frame + 1, Kind::PointerMove, c.via);
        Pointer(frame + 2, Kind::PointerUp, c.up);
        // Two frames more than the release needs, so that a late or doubled click would show in
        // the count.
        const uint64_t end = frame + 4;
        while (Eng().time().frameCount < end)
            Eng().Frame();
        EXPECT_EQ(Clicks().Count - before, c.clicks);
        frame = end + 1;
    }
}

TEST_F(ButtonTest, TheClickLandsInTheReleaseFrameBeforeLateUpdatesAndIsLogged) {
    _input.Tap(3, {360, 640});  // down at 3, up at 4
    RunFrames(5);
    EXPECT_EQ(Clicks().Count, 1);
    // The release is in frame 4. A click delivered after that frame's late updates would be
    // noticed only in frame 5.
    EXPECT_EQ(Find("Probe").GetComponent<LateProbe>()->seenAtFrame, 4u);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Info, "start pressed"));
}

TEST_F(ButtonTest, AClickPlaysItsSoundAfterItsOwnWork) {
    std::vector<std::string> heard;
    // The count is read at the moment of the sound, so the text shows the order: a sound played
    // before the click's work would say 0 click(s).
    Eng().audio().AddListener([&](std::string_view name) {
        heard.push_back(std::string(name) + " after " + std::to_string(Clicks().Count) + " click(s)");
    });
    ui::Button& button = *Find("Canvas/Panel/Button").GetComponent<ui::Button>();
    _input.Tap(3, {360, 640});
    _input.Tap(6, {360, 300});  // beside it: no click, no sound
    // Runs frames 2 to 7, enough for both taps; the last tap, at 9 and 10, falls in the three
    // frames run after it.
    RunFrames(6);
    button.ClickSound = "";
    _input.Tap(9, {360, 640});
    RunFrames(3);
    EXPECT_EQ(Clicks().Count, 2);
    EXPECT_EQ(heard, std::vector<std::string>{"button after 1 click(s)"}) << "and none with no ClickSound";
}

TEST_F(ButtonTest, ADownAndUpInOneFrameIsAClick) {
    // Press and release share frame 3, so the button is never held from one frame to the next.
    // Looking only at what is held at the end of a frame would miss this click.
    Pointer(3, Kind::PointerDown, {360, 640});
    Pointer(3, Kind::PointerUp, {360, 640});
    RunFrames(3);
    EXPECT_EQ(Clicks().Count, 1);
}

TEST_F(ButtonTest, TheButtonIsTintedWhilePressed) {
    auto* image = Find("Canvas/Panel/Button").GetComponent<ui::Image>();
    Pointer(3, Kind::PointerDown, {360, 640});
    Pointer(5, Kind::PointerUp, {360, 640});
    RunFrames(3);  // frames 2..4: held
    // The tint is in the drawn colour and not in Color, which is why the two can be compared
    // during the press.
    EXPECT_LT(image->DrawnColor(1).x, image->Color.x);
    EXPECT_TRUE(Find("Canvas/Panel/Button").GetComponent<ui::Button>()->IsPressed());
    RunFrames(1);
    // Frame 5 brings the release, and the plain colour has to be back in that same frame, with no
    // fade left over.
    EXPECT_EQ(image->DrawnColor(1), image->Color);
}

}  // namespace
}  // namespace haul::test
