#include "platform/engine/input/input.h"

#include <string>

namespace haul::engine {
namespace {

constexpr std::string_view kKeyNames[] = {
    "Unknown",   "Space",       "Escape", "Return", "Tab",  "Backspace", "Left", "Right", "Up",   "Down",
    "LeftShift", "LeftControl", "A",      "B",      "C",    "D",         "E",    "F",     "G",    "H",
    "I",         "J",           "K",      "L",      "M",    "N",         "O",    "P",     "Q",    "R",
    "S",         "T",           "U",      "V",      "W",    "X",         "Y",    "Z",     "Num0", "Num1",
    "Num2",      "Num3",        "Num4",   "Num5",   "Num6", "Num7",      "Num8", "Num9",  "F1",   "F2",
    "F3",        "F4",          "F5",     "F6",     "F7",   "F8",        "F9",   "F10",   "F11",  "F12",
};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

}  // namespace

Key KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::Unknown;
}

std::string_view KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

void Input::BeginFrame(std::span<const InputEvent> events, bool keepEdges) {
    if (!keepEdges) {
        _pointerPressed = false;
        _pointerReleased = false;
        _pointerSamples.clear();
        for (KeyState& k : _keys)
            k.pressed = k.released = false;
    }
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                _pointerPosition = e.position;
                if (!_pointerHeld) _pointerPressed = true;
                _pointerHeld = true;
                _pointerSamples.push_back({e.kind, e.position, true, e.time});
                break;
            case InputEvent::Kind::PointerMove:
                _pointerPosition = e.position;
                _pointerSamples.push_back({e.kind, e.position, _pointerHeld, e.time});
                break;
            case InputEvent::Kind::PointerUp:
                _pointerPosition = e.position;
                if (_pointerHeld) _pointerReleased = true;
                _pointerSamples.push_back({e.kind, e.position, _pointerHeld, e.time});
                _pointerHeld = false;
                break;
            case InputEvent::Kind::KeyDown: {
                KeyState& k = _keys[Index(e.key)];
                if (!k.held) k.pressed = true;
                k.held = true;
                break;
            }
            case InputEvent::Kind::KeyUp: {
                KeyState& k = _keys[Index(e.key)];
                if (k.held) k.released = true;
                k.held = false;
                break;
            }
            case InputEvent::Kind::FocusLost:
                _focused = false;
                if (_pointerHeld) {
                    _pointerHeld = false;
                    _pointerReleased = true;
                    _pointerSamples.push_back({InputEvent::Kind::PointerUp, _pointerPosition, true, e.time});
                }
                break;
            case InputEvent::Kind::FocusGained:
                _focused = true;
                break;
        }
    }
}

void Input::Reset() {
    *this = Input();
}

}  // namespace haul::engine
