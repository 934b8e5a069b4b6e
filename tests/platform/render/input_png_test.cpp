/*
 * Feeds hand-made SDL events to the input translator and checks the engine events that come out,
 * then writes small PNG files and reads them back. Each event goes in with the window's size and
 * the drawable's size, since pointer positions come out in drawable pixels with y pointing up.
 * Events queue up until they are drained, and the translator remembers which finger, button and
 * keys are down between calls. The order of the events in a test is therefore part of what it
 * checks.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/backend/sdl/sdl_input.h"
#include "platform/render/screenshot.h"
#include "tests/platform/render/render_fixture.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::Vec2;
using Kind = engine::InputEvent::Kind;

// SDL_Event is a union: motion and button events keep their coordinates in different members, so
// only the one that belongs to `type` may be filled in. `which` tells a real mouse from the copies
// SDL makes of touches, marked SDL_TOUCH_MOUSEID.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Finger positions are fractions of the window from 0 to 1 with y pointing down, unlike the
// mouse's window coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the key code and the repeat flag are filled in; the scan code stays zero, so the mapping
// must go by key code.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

std::vector<InputEvent> Drain(backend::SdlInput& input) {
    std::vector<InputEvent> out;
    input.EventsForFrame(1, 0.0, out);
    return out;
}

TEST(SdlInputTest, MouseAndFirstFingerArePointerEventsInPixelsFromTheBottomLeft) {
    backend::SdlInput input;
    // A high-DPI window: 360 x 640 screen coordinates, 720 x 1280 pixels.
    const Vec2 window(360, 640), drawable(720, 1280);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 40), window, drawable);
    input.Handle(Mouse(SDL_MOUSEMOTION, 20, 50), window, drawable);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 20, 50, SDL_BUTTON_RIGHT), window, drawable);  // not the pointer
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 60), window, drawable);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), window,
                 drawable);  // a touch copy
    auto events = Drain(input);
    // Five events go in and three come out: the right button and the touch copy are dropped. (10,
    // 40) doubles to (20, 80), and measured from the bottom y is 1280 - 80 = 1200.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::PointerDown);
    EXPECT_EQ(events[0].position, Vec2(20, 1280 - 80));
    EXPECT_EQ(events[1].kind, Kind::PointerMove);
    EXPECT_EQ(events[1].position, Vec2(40, 1280 - 100));
    EXPECT_EQ(events[2].kind, Kind::PointerUp);
    EXPECT_EQ(events[2].position, Vec2(60, 1280 - 120));
    EXPECT_TRUE(Drain(input).empty()) << "events are handed out once";

    // Touch: normalised coordinates; a second finger is ignored while the first is down.
    input.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), window, drawable);
    input.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), window, drawable);
    input.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), window, drawable);
    input.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f), window, drawable);
    // Lifting the second finger must not release the pointer, which still belongs to finger 7.
    input.Handle(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), window, drawable);
    input.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f), window, drawable);
    events = Drain(input);
    ASSERT_EQ(events.size(), 3u);
    // 0.25 of 720 is 180, and 0.5 of 1280 from the top is 640 from the bottom. The move to (0.5,
    // 0.25) gives 360 and 1280 - 320 = 960.
    EXPECT_EQ(events[0].position, Vec2(180, 640));
    EXPECT_EQ(events[1].position, Vec2(360, 960));
    EXPECT_EQ(events[2].kind, Kind::PointerUp);
}

TEST(SdlInputTest, KeysMapToEngineKeysAndRepeatsAreDropped) {
    backend::SdlInput input;
    const struct {
        SDL_Keycode sdl;
        Key key;
    } keys[] = {{SDLK_SPACE, Key::Space},     {SDLK_a, Key::A},     {SDLK_z, Key::Z},
                {SDLK_5, Key::Num5},          {SDLK_F12, Key::F12}, {SDLK_ESCAPE, Key::Escape},
                {SDLK_CAPSLOCK, Key::Unknown}};
    for (const auto& k : keys)
        EXPECT_EQ(backend::SdlInput::MapKey(k.sdl), k.key);
    // Window and drawable have the same size here, because scaling plays no part in this test.
    const Vec2 size(720, 1280);
    input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE), size, size);
    input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, true), size, size);
    input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK), size, size);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), size, size);
    // Losing focus lets go of everything held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.Handle(focus, size, size);
    const auto events = Drain(input);
    // The repeat and the unmapped CapsLock produce nothing. Losing focus adds the last two events,
    // the pointer's release before the key's.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::KeyDown);
    EXPECT_EQ(events[1].kind, Kind::PointerDown);
    EXPECT_EQ(events[2].kind, Kind::PointerUp);
    EXPECT_EQ(events[3].kind, Kind::KeyUp);
    EXPECT_EQ(events[3].key, Key::Space);
}

TEST(ScreenshotFileTest, WritesAReadablePngOrSaysWhyNot) {
    TempDir dir;
    // Two rows of three RGBA pixels, 24 bytes, all zero including alpha; the file must still read
    // back with alpha 255.
    std::vector<uint8_t> rgba(4 * 3 * 2, 0);
    rgba[0] = 255;                    // top-left red
    // Row 1, column 2 is the sixth pixel; its bytes start at 20, and blue is byte 22.
    rgba[(1 * 3 + 2) * 4 + 2] = 255;  // bottom-right blue
    // Nothing here creates "nested", so the writer has to make the missing directory itself.
    const auto file = dir / "nested" / "shot.png";
    std::string error;
    ASSERT_TRUE(render::WritePng(file, 3, 2, rgba, &error)) << error;
    const Image image = ReadPng(file);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.At(0, 0)[0], 255);
    EXPECT_EQ(image.At(2, 1)[2], 255);
    EXPECT_EQ(image.At(2, 1)[3], 255) << "written opaque";

    // Five bytes cannot fill 3 x 2 pixels, which need 24. The call has to return false and name
    // the file in the error.
    EXPECT_FALSE(render::WritePng(dir / "short.png", 3, 2, std::vector<uint8_t>(5), &error));
    EXPECT_NE(error.find("short.png"), std::string::npos);
    // A plain file in the directory's place makes creating the path fail, whatever the user's
    // permissions.
    WriteFile(dir / "blocker", "a file where a directory should be");
    EXPECT_FALSE(render::WritePng(dir / "blocker" / "shot.png", 3, 2, rgba, &error));
    EXPECT_NE(error.find("blocker"), std::string::npos);
}

}  // namespace
}  // namespace haul::test
