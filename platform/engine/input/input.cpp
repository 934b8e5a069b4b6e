/*
 * Turns the input events of a frame into state that can be asked about: what is held, what was
 * pressed or released, where the pointer is and how far the axes are moved. BeginFrame first
 * clears the edges of the frame before, then applies the events in order, so held state and axes
 * last across frames while edges do not. The name tables translate between the enums and text by
 * position.
 */
#include "platform/engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace haul::engine {
namespace {

// A position here is the value of the enum, cast both ways, so the order must follow Key. The
// assertion below checks only the count: two swapped entries would still compile.
constexpr std::string_view kKeyNames[] = {
    "Unknown",   "Space",       "Escape", "Return", "Tab",  "Backspace", "Left", "Right", "Up",   "Down",
    "LeftShift", "LeftControl", "A",      "B",      "C",    "D",         "E",    "F",     "G",    "H",
    "I",         "J",           "K",      "L",      "M",    "N",         "O",    "P",     "Q",    "R",
    "S",         "T",           "U",      "V",      "W",    "X",         "Y",    "Z",     "Num0", "Num1",
    "Num2",      "Num3",        "Num4",   "Num5",   "Num6", "Num7",      "Num8", "Num9",  "F1",   "F2",
    "F3",        "F4",          "F5",     "F6",     "F7",   "F8",        "F9",   "F10",   "F11",  "F12",
};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

constexpr std::string_view kPadButtonNames[] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count));
constexpr std::string_view kPadAxisNames[] = {"leftx",  "lefty",       "rightx",
                                              "righty", "lefttrigger", "righttrigger"};
static_assert(std::size(kPadAxisNames) == static_cast<size_t>(PadAxis::Count));

}  // namespace

// An unknown name gives Count, which BeginFrame ignores when it comes in a pad event.
PadButton PadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
        if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
    return PadButton::Count;
}

PadAxis PadAxisFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadAxisNames); ++i)
        if (kPadAxisNames[i] == name) return static_cast<PadAxis>(i);
    return PadAxis::Count;
}

std::string_view PadButtonName(PadButton button) {
    return button < PadButton::Count ? kPadButtonNames[static_cast<size_t>(button)] : std::string_view();
}

std::string_view PadAxisName(PadAxis axis) {
    return axis < PadAxis::Count ? kPadAxisNames[static_cast<size_t>(axis)] : std::string_view();
}

Key KeyFromName(std::string_view name) {
    // Starts past entry 0, since "Unknown" gives Key::Unknown through the fallback anyway.
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::Unknown;
}

std::string_view KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

void Input::BeginFrame(std::span<const InputEvent> events, bool keepEdges) {
    // With `keepEdges` the presses, releases and pointer samples of the previous call stay and
    // those of these events are added to them.
    if (!keepEdges) {
        _pointerPressed = false;
        _pointerReleased = false;
        _pointerSamples.clear();
        for (KeyState& k : _keys)
            k.pressed = k.released = false;
        for (KeyState& b : _pad)
            b.pressed = b.released = false;
    }
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                _pointerPosition = e.position;
                // A second down without an up between is no new press. A down and an up in one
                // call leave both edges set and the pointer not held, so a quick tap is not lost.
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
                // Recorded before the held flag is cleared: an up that ends a press carries true,
                // a stray up carries false.
                _pointerSamples.push_back({e.kind, e.position, _pointerHeld, e.time});
                _pointerHeld = false;
                break;
            case InputEvent::Kind::KeyDown: {
                KeyState& k = _keys[Index(e.key)];
                // A key down for a key already held, as from auto-repeat, gives no new press.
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
            case InputEvent::Kind::PadDown: {
                // Count and anything above it name no button and must not become an index.
                if (e.padButton >= PadButton::Count) break;
                KeyState& b = _pad[PadIndex(e.padButton)];
                if (!b.held) b.pressed = true;
                b.held = true;
                break;
            }
            case InputEvent::Kind::PadUp: {
                if (e.padButton >= PadButton::Count) break;
                KeyState& b = _pad[PadIndex(e.padButton)];
                if (b.held) b.released = true;
                b.held = false;
                break;
            }
            case InputEvent::Kind::PadAxisMove:
                if (e.padAxis < PadAxis::Count) {
                    const bool trigger =
                        e.padAxis == PadAxis::LeftTrigger || e.padAxis == PadAxis::RightTrigger;
                    // Finiteness is tested first because clamp would let a NaN through. 1.5
                    // becomes 1, while infinity becomes 0, the rest position.
                    float v = std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
                    // Triggers go one way only, so -0.3 becomes 0.
                    if (trigger) v = std::max(v, 0.0f);
                    _axes[static_cast<size_t>(e.padAxis)] = v;
                }
                break;
            case InputEvent::Kind::FocusLost:
                _focused = false;
                // The up may never arrive once focus is gone, so the press is ended here at the
                // last known position. If it does arrive later, it finds the pointer not held and
                // sets no second release.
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

// Looks at edges, so a key held since an earlier frame does not count, nor does the pointer.
bool Input::AnyKeyOrPadPressed() const {
    for (const KeyState& k : _keys)
        if (k.pressed) return true;
    for (const KeyState& b : _pad)
        if (b.pressed) return true;
    return false;
}

// Held keys are dropped without a release edge. If one is still down, its later key up gives no
// release either.
void Input::Reset() {
    *this = Input();
}

}  // namespace haul::engine
