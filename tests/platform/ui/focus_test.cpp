// Keys and a pad over the buttons: the focus, its ring, a panel that keeps it, Enter and Escape.

#include "platform/ui/focus.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/log_on_click.h"
#include "tests/platform/ui/ui_fixture.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::PadButton;
using Kind = engine::InputEvent::Kind;

// A switch: hides itself and shows its other state, in the same place.
class SwapOnClick : public engine::Behaviour {
    HAUL_COMPONENT(SwapOnClick, engine::Behaviour);

public:
    engine::Ref<engine::SceneObject> Show;
    // Runs as the click's handler, on the object that it hides. Without a Show target the switch
    // just disappears.
    void Swap() {
        object().SetActive(false);
        if (Show) Show->SetActive(true);
    }
    template <class B>
    static void Reflect(B& type) {
        // Method makes Swap callable by name from a button's OnClick in the JSON, as Field does
        // for setting Show.
        type.Field("Show", &SwapOnClick::Show).Method("Swap", &SwapOnClick::Swap);
    }
};

// What was still pressed when the frame's late updates ran (after every control had its say).
class KeyProbe : public engine::Behaviour {
    HAUL_COMPONENT(KeyProbe, engine::Behaviour);

public:
    bool escapeSeen = false, returnSeen = false;
    void OnAfterUpdates() override {
        // The flags stick once set: Press runs two frames before a test can look, and by then the
        // press itself is over. A false flag therefore speaks for the whole test up to that point.
        escapeSeen = escapeSeen || input().KeyPressed(Key::Escape);
        returnSeen = returnSeen || input().KeyPressed(Key::Return);
    }
    template <class B>
    static void Reflect(B&) {}
};

std::string ButtonJson(const char* name, int x, int y, const std::string& click, bool active = true) {
    // The click text is pasted in as the last entries of the component list, so it must be one or
    // more JSON objects with commas between them and none at the end.
    return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform", "AnchoredPosition": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "SizeDelta": [120, 60]}, {"type": "Image"}, )" + click + "]}";
}

std::string Logged(const char* path) {
    // The path must be that of the object the text is placed in, so that the button finds the
    // counter beside it and Clicks(path) reads the same one.
    return std::string(R"({"type": "LogOnClick"}, {"type": "Button", "OnClick": [{"target": "@)") + path +
           R"(#LogOnClick", "method": "Log"}]})";
}

std::string Swapping(const char* path, const char* other) {
    // Here path is the switch itself and other the state to show. The two switches name each
    // other, so pressing goes back and forth between them.
    return std::string(R"({"type": "SwapOnClick", "Show": "@)") + other +
           R"("}, {"type": "Button", "OnClick": [{"target": "@)" + path +
           R"(#SwapOnClick", "method": "Swap"}]})";
}

// Two buttons at the top (settings on the left, restart on the right); a panel in the middle with a switch
// (two states in one place) over a link, whose Escape logs "cancel".
std::string Scene() {
    // Restart is listed before Gear, and Link before the switch, against their order on the
    // screen. A focus that simply followed the scene's order would fail the tests.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "FocusNavigator"}], "children": [)" +
           ButtonJson("Restart", 300, 560, Logged("Canvas/Restart")) + ", " +
           ButtonJson("Gear", -300, 560, Logged("Canvas/Gear")) +
           R"(, {"name": "Panel", "active": false, "components": [{"type": "RectTransform", "SizeDelta": [400, 400]},
              {"type": "Image"}, {"type": "LogOnClick", "Message": "cancel"},
              {"type": "FocusScope", "OnCancel": [{"target": "@Canvas/Panel#LogOnClick", "method": "Log"}]}],
            "children": [)" +
           ButtonJson("Link", 0, -100, Logged("Canvas/Panel/Link")) + ", " +
           ButtonJson("SwitchOff", 0, 100, Swapping("Canvas/Panel/SwitchOff", "Canvas/Panel/SwitchOn")) +
           ", " +
           ButtonJson("SwitchOn", 0, 100, Swapping("Canvas/Panel/SwitchOn", "Canvas/Panel/SwitchOff"),
                      false) +
           R"(]}]}, {"name": "Probe", "components": [{"type": "KeyProbe"}]}]})";
}

class FocusTest : public UiTest {
protected:
    FocusTest() {
        // Both types are named in the scene, so they are registered before it is loaded.
        Eng().components().Register<SwapOnClick>("SwapOnClick");
        Eng().components().Register<KeyProbe>("KeyProbe");
        LoadSceneJson(Scene());
    }
    ui::FocusNavigator& Navigator() { return *Find("Canvas").GetComponent<ui::FocusNavigator>(); }
    // Gives a path instead of a pointer, so that a failed check says which button had the focus.
    std::string Focused() {
        ui::Button* b = Navigator().Focused();
        return b ? b->object().Path() : "nothing";
    }
    bool Ring(const char* path) { return Find(path).GetComponent<ui::Graphic>()->FocusRing(); }
    int Clicks(const char* path) { return Find(path).GetComponent<ui::LogOnClick>()->Count; }
    KeyProbe& Probe() { return *Find("Probe").GetComponent<KeyProbe>(); }
    // Down in the next frame, up in the one after.
    void Press(Key key, bool shift = false) {
        // Counts from the frame last run, so presses can follow one another: after frame 1 the key
        // goes down in 2 and up in 3, and the call returns with the key released.
        const uint64_t f = Eng().time().frameCount + 1;
        // Shift is queued before the key and released after it, so the key's press and release
        // both fall within the hold.
        if (shift) _input.Add(f, InputEvent{Kind::KeyDown, {}, Key::LeftShift});
        _input.Add(f, InputEvent{Kind::KeyDown, {}, key});
        _input.Add(f + 1, InputEvent{Kind::KeyUp, {}, key});
        if (shift) _input.Add(f + 1, InputEvent{Kind::KeyUp, {}, Key::LeftShift});
        RunFrames(2);
    }
    void PressPad(PadButton button) {
        const uint64_t f = Eng().time().frameCount + 1;
        // One event is filled in and added twice, with only its kind changed from down to up.
        InputEvent e{Kind::PadDown, {}, Key::Unknown};
        e.padButton = button;
        _input.Add(f, e);
        e.kind = Kind::PadUp;
        _input.Add(f + 1, e);
        RunFrames(2);
    }
};

TEST_F(FocusTest, WhilePlayingTabAloneMovesTheFocusInReadingOrderAndEnterPressesIt) {
    EXPECT_EQ(Focused(), "nothing") << "nothing is focused until the keys are used";
    // The arrow comes before the first Tab on purpose: with something focused already, this would
    // not show that it leaves the focus empty.
    Press(Key::Down);
    EXPECT_EQ(Focused(), "nothing") << "without a panel the arrows are the game's";
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Canvas/Gear") << "the top row, left first";
    EXPECT_TRUE(Ring("Canvas/Gear"));
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Canvas/Restart");
    EXPECT_FALSE(Ring("Canvas/Gear"));
    EXPECT_TRUE(Ring("Canvas/Restart"));
    Press(Key::Tab, true);
    EXPECT_EQ(Focused(), "Canvas/Gear") << "Shift+Tab goes back";
    Press(Key::Return);
    EXPECT_EQ(Clicks("Canvas/Gear"), 1);
    // The probe looks in the late updates, so the button must have used up the key before them, in
    // the same frame.
    EXPECT_FALSE(Probe().returnSeen) << "the press is the button's alone";

    // The tap is in an empty corner, away from both buttons, so it changes the focus without
    // clicking anything.
    _input.Tap(Eng().time().frameCount + 1, engine::Vec2(10, 10));
    RunFrames(2);
    EXPECT_EQ(Focused(), "nothing") << "the pointer is back: no focus for a key to press by surprise";
    EXPECT_FALSE(Ring("Canvas/Gear"));
    Press(Key::Space);
    // Still the one click from Return: with no focus, Space has nothing to press.
    EXPECT_EQ(Clicks("Canvas/Gear"), 1);
}

TEST_F(FocusTest, APanelKeepsTheFocusAmongItsButtonsAndEscapeClosesIt) {
    // Gear gets the focus before the panel opens, so that there is a place to go back to when it
    // closes.
    Press(Key::Tab);
    ASSERT_EQ(Focused(), "Canvas/Gear");
    Find("Canvas/Panel").SetActive(true);
    // The focus moves to the panel when a frame runs, not inside SetActive.
    RunFrames(1);
    EXPECT_EQ(Focused(), "Canvas/Panel/SwitchOff") << "the panel takes the focus, its first button";
    // The rows form one walk, each starting where the last one ended, so their order matters.
    // Key::Unknown marks a row for the pad, and PadButton::Count fills the unused pad column.
    const struct {
        Key key;
        PadButton pad;
        const char* expected;
    } moves[] = {
        {Key::Down, PadButton::Count, "Canvas/Panel/Link"},
        {Key::Down, PadButton::Count, "Canvas/Panel/SwitchOff"},  // round again
        {Key::Up, PadButton::Count, "Canvas/Panel/Link"},
        {Key::Unknown, PadButton::DpadUp, "Canvas/Panel/SwitchOff"},
        {Key::Tab, PadButton::Count, "Canvas/Panel/Link"},
        {Key::Unknown, PadButton::DpadRight, "Canvas/Panel/SwitchOff"},
    };
    // With two buttons in one column, each move lands on the other one. Down from the link wraps
    // to the switch, and even DpadRight, with nothing to the right, goes on to the next button.
    for (const auto& m : moves) {
        SCOPED_TRACE(m.expected);
        if (m.key != Key::Unknown)
            Press(m.key);
        else
            PressPad(m.pad);
        EXPECT_EQ(Focused(), m.expected) << "never the buttons behind the panel";
    }
    // The press hides the very button that holds the focus, so the focus has to find SwitchOn,
    // which was inactive during the walk above.
    PressPad(PadButton::A);
    EXPECT_FALSE(Find("Canvas/Panel/SwitchOff").ActiveSelf());
    EXPECT_EQ(Focused(), "Canvas/Panel/SwitchOn")
        << "the switch's other state, in its place, keeps the focus";
    EXPECT_TRUE(Ring("Canvas/Panel/SwitchOn"));

    Press(Key::Escape);
    // Cancel only logs here and leaves the panel open, which lets the pad's B cancel it a second
    // time below.
    EXPECT_EQ(Clicks("Canvas/Panel"), 1) << "Escape is the panel's cancel";
    EXPECT_FALSE(Probe().escapeSeen) << "and no one after it sees it (Escape would quit)";
    PressPad(PadButton::B);
    EXPECT_EQ(Clicks("Canvas/Panel"), 2);
    // The test closes the panel itself, and again a frame must run before the focus moves.
    Find("Canvas/Panel").SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Focused(), "Canvas/Gear") << "the focus goes back to where it was";
    Press(Key::Escape);
    // The same key now reaches the late updates, which also shows that the probe would have caught
    // it earlier.
    EXPECT_TRUE(Probe().escapeSeen) << "with no panel Escape is not the focus's";
}

}  // namespace
}  // namespace haul::test
