#include "platform/render/browser_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace haul::test {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::Vec2;
using Kind = InputEvent::Kind;
using Action = render::BrowserInput::Action;

std::vector<InputEvent> Drain(render::BrowserInput& input) {
    std::vector<InputEvent> out;
    input.EventsForFrame(1, 0.0, out);
    return out;
}

// A phone's canvas: 360 x 640 CSS pixels drawn at 720 x 1280.
class BrowserInputTest : public ::testing::Test {
protected:
    BrowserInputTest() { input.SetCanvas(Vec2(360, 640), Vec2(720, 1280)); }
    render::BrowserInput input;
};

TEST_F(BrowserInputTest, TheFirstFingerIsThePointerInPixelsFromTheBottomLeft) {
    input.Touch(Action::Down, 7, Vec2(90, 320));
    input.Touch(Action::Down, 8, Vec2(300, 600));  // a second finger while the first is down
    input.Touch(Action::Move, 8, Vec2(310, 610));
    input.Touch(Action::Move, 7, Vec2(180, 160));
    input.Mouse(Action::Down, 0, Vec2(5, 5));  // a mouse while a finger is down
    input.Touch(Action::Up, 8, Vec2(310, 610));
    input.Touch(Action::Up, 7, Vec2(180, 160));
    const auto events = Drain(input);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::PointerDown);
    EXPECT_EQ(events[0].position, Vec2(180, 640));
    EXPECT_EQ(events[1].kind, Kind::PointerMove);
    EXPECT_EQ(events[1].position, Vec2(360, 960));
    EXPECT_EQ(events[2].kind, Kind::PointerUp);
    EXPECT_EQ(events[2].position, Vec2(360, 960));
    EXPECT_TRUE(Drain(input).empty()) << "events are handed out once";

    // Once the first finger is up, the next touch is the pointer, whatever its identifier.
    input.Touch(Action::Down, 8, Vec2(0, 640));
    const auto next = Drain(input);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].position, Vec2(0, 0));
}

TEST_F(BrowserInputTest, TheMainMouseButtonIsThePointerAndResizesRescale) {
    input.Mouse(Action::Down, 2, Vec2(10, 10));  // the secondary button
    input.Mouse(Action::Up, 0, Vec2(10, 10));    // up without a down
    input.Mouse(Action::Down, 0, Vec2(10, 40));
    input.Touch(Action::Down, 1, Vec2(100, 100));  // a finger while the button is down
    // The phone turns: the canvas is now 640 x 360 CSS pixels at the same density.
    input.SetCanvas(Vec2(640, 360), Vec2(1280, 720));
    input.Mouse(Action::Move, 0, Vec2(600, 300));
    input.Mouse(Action::Up, 0, Vec2(600, 300));
    const auto events = Drain(input);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::PointerDown);
    EXPECT_EQ(events[0].position, Vec2(20, 1280 - 80));
    EXPECT_EQ(events[1].position, Vec2(1200, 720 - 600));
    EXPECT_EQ(events[2].kind, Kind::PointerUp);
}

TEST_F(BrowserInputTest, LosingTheFocusLetsGoOfTheFingerAndTheKeys) {
    input.Touch(Action::Down, 3, Vec2(100, 100));
    input.Key("Space", true, false);
    input.Key("Space", true, true);  // held down: the browser repeats it
    input.ReleaseAll();
    input.Touch(Action::Up, 3, Vec2(100, 100));  // too late: already released
    const auto events = Drain(input);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::PointerDown);
    EXPECT_EQ(events[1].kind, Kind::KeyDown);
    EXPECT_EQ(events[2].kind, Kind::PointerUp);
    EXPECT_EQ(events[2].position, Vec2(200, 1080));
    EXPECT_EQ(events[3].kind, Kind::KeyUp);
    EXPECT_EQ(events[3].key, Key::Space);
}

TEST(BrowserInputKeys, DomCodesMapToEngineKeys) {
    const struct {
        const char* code;
        Key key;
    } cases[] = {
        {"KeyA", Key::A},
        {"KeyZ", Key::Z},
        {"Digit0", Key::Num0},
        {"Digit9", Key::Num9},
        {"F1", Key::F1},
        {"F12", Key::F12},
        {"Space", Key::Space},
        {"Escape", Key::Escape},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
        {"ArrowLeft", Key::Left},
        {"ArrowDown", Key::Down},
        {"ShiftLeft", Key::LeftShift},
        {"ControlLeft", Key::LeftControl},
        // Not keys of the engine: no letter from a bare "F", no digit from the numpad's.
        {"F", Key::Unknown},
        {"F13", Key::Unknown},
        {"Numpad1", Key::Unknown},
        {"KeyAB", Key::Unknown},
        {"CapsLock", Key::Unknown},
        {"", Key::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render::BrowserInput::MapKey(c.code), c.key) << c.code;
}

}  // namespace
}  // namespace haul::test
