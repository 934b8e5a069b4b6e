/*
 * Turns SDL window events into engine input events and queues them until a frame collects them.
 * Handle translates each event: mouse and touch are merged into a single pointer in drawable
 * pixels, and key codes go through MapKey. The held state (mouse button, tracked finger, keys
 * down) decides which events pass and lets ReleaseAll end whatever is still down when the window
 * loses focus. EventsForFrame then hands over the queue in arrival order and empties it.
 */
#include "platform/render/sdl_input.h"

#include <algorithm>

namespace haul::render {

using engine::InputEvent;
using engine::Key;
using engine::Vec2;

// Letters, digits and function keys are mapped by offset, so Key must keep A to Z, Num0 to Num9
// and F1 to F12 consecutive: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. Keys without a mapping
// give Key::Unknown, which Handle drops.
Key SdlInput::MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        default:
            return Key::Unknown;
    }
}

// Remembers the position as well as queuing it, because ReleaseAll has no event to take one from.
void SdlInput::Pointer(InputEvent::Kind kind, Vec2 position) {
    _last = position;
    _pending.push_back(InputEvent{kind, position, Key::Unknown});
}

void SdlInput::Handle(const SDL_Event& event, Vec2 windowSize, Vec2 drawableSize) {
    // On a high-density display the drawable is larger than the window: with 800x600 drawn at
    // 1600x1200 the scale is 2, and a click at (100, 50) becomes (200, 1100). A zero window size
    // falls back to 1 instead of dividing by zero.
    const Vec2 scale(windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
                     windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f);
    // Window coordinates run down from the top-left; the engine's up from the bottom-left, in pixels.
    auto fromWindow = [&](float x, float y) { return Vec2(x * scale.x, drawableSize.y - y * scale.y); };
    // SDL gives touch positions as fractions of the window, so they are multiplied by the drawable
    // size and need no scale.
    auto fromTouch = [&](float x, float y) {
        return Vec2(x * drawableSize.x, drawableSize.y - y * drawableSize.y);
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event; those are skipped, since the finger
            // cases already handle it.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                _fingerDown)
                break;
            _mouseDown = true;
            Pointer(InputEvent::Kind::PointerDown, fromWindow(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was accepted, so one arriving after ReleaseAll
            // queues no second PointerUp.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !_mouseDown)
                break;
            _mouseDown = false;
            Pointer(InputEvent::Kind::PointerUp, fromWindow(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || _fingerDown) break;
            Pointer(InputEvent::Kind::PointerMove, fromWindow(float(event.motion.x), float(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
            // The first finger owns the pointer until it lifts; further fingers are ignored.
            if (_fingerDown || _mouseDown) break;
            _fingerDown = true;
            _finger = event.tfinger.fingerId;
            Pointer(InputEvent::Kind::PointerDown, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (!_fingerDown || event.tfinger.fingerId != _finger) break;
            Pointer(InputEvent::Kind::PointerMove, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!_fingerDown || event.tfinger.fingerId != _finger) break;
            _fingerDown = false;
            Pointer(InputEvent::Kind::PointerUp, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat) break;
            Key key = MapKey(event.key.keysym.sym);
            if (key == Key::Unknown) break;
            // Kept without duplicates, so ReleaseAll queues one KeyUp per key.
            if (std::find(_heldKeys.begin(), _heldKeys.end(), key) == _heldKeys.end())
                _heldKeys.push_back(key);
            _pending.push_back(InputEvent{InputEvent::Kind::KeyDown, Vec2(0), key});
            break;
        }
        case SDL_KEYUP: {
            Key key = MapKey(event.key.keysym.sym);
            if (key == Key::Unknown) break;
            std::erase(_heldKeys, key);
            _pending.push_back(InputEvent{InputEvent::Kind::KeyUp, Vec2(0), key});
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        default:
            break;
    }
}

void SdlInput::ReleaseAll() {
    // Must run before the flags are cleared, as they tell whether a PointerUp is due.
    if (_mouseDown || _fingerDown) Pointer(InputEvent::Kind::PointerUp, _last);
    _mouseDown = _fingerDown = false;
    for (Key k : _heldKeys)
        _pending.push_back(InputEvent{InputEvent::Kind::KeyUp, Vec2(0), k});
    _heldKeys.clear();
}

// Appends to `out` without clearing it; the frame number is not used.
void SdlInput::EventsForFrame(uint64_t, std::vector<InputEvent>& out) {
    out.insert(out.end(), _pending.begin(), _pending.end());
    _pending.clear();
}

}  // namespace haul::render
