#pragma once
// Per-frame input state: one pointer (first touch or left mouse button), the keyboard and a game pad. Every
// source (SDL events in window mode, a scripted event list or the autopilot in headless mode) hands in events
// that apply at the start of a frame.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace haul::engine {

enum class Key : uint16_t {
    Unknown = 0,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    LeftControl,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

Key KeyFromName(std::string_view name);  // "Space", "A", "Num1", ...; Key::Unknown when not a key name
std::string_view KeyName(Key key);

// A game pad's buttons and axes, named as SDL's game controllers name them ("a", "dpup", "leftx", ...). Every
// pad plugged in drives the same ones. Sticks run from -1 to 1 with x to the right and y up (away from the
// player); triggers from 0 to 1.
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
// PadButton::Count and PadAxis::Count when the name is none of them.
PadButton PadButtonFromName(std::string_view name);
PadAxis PadAxisFromName(std::string_view name);
std::string_view PadButtonName(PadButton button);
std::string_view PadAxisName(PadAxis axis);

struct InputEvent {
    // FocusLost and FocusGained: the window lost the player's attention (another window took the focus, or
    // it was minimised) or has it back. PadAxisMove: an axis of the pad now stands at `value`.
    enum class Kind : uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        FocusLost,
        FocusGained,
        PadDown,
        PadUp,
        PadAxisMove
    };
    Kind kind = Kind::PointerMove;
    Vec2 position{0};  // pixels, origin bottom-left (pointer events)
    Key key = Key::Unknown;
    // When it happened on the input clock, if its source knows; otherwise (below 0) the engine spreads the
    // frame's events evenly over the time since the frame before.
    double time = -1;
    PadButton padButton = PadButton::Count;
    PadAxis padAxis = PadAxis::Count;
    float value = 0;  // PadAxisMove
};

class IInputSource {
public:
    virtual ~IInputSource() = default;
    // Appends the events that apply at the start of `frame` (1 is the first frame); `seconds` is the input's
    // clock then (0 in the first frame, then the real time of the frames since, paused ones included).
    virtual void EventsForFrame(uint64_t frame, double seconds, std::vector<InputEvent>& out) = 0;
};

// A pointer event as the frame received it.
struct PointerSample {
    InputEvent::Kind kind = InputEvent::Kind::PointerMove;  // PointerDown, PointerMove or PointerUp
    Vec2 position{0};
    bool held = false;  // the pointer was down with it (a move between a press and a release)
    double time = 0;    // on the input clock
};

class Input {
public:
    bool PointerPressed() const { return _pointerPressed; }    // went down this frame
    bool PointerHeld() const { return _pointerHeld; }          // is down now
    bool PointerReleased() const { return _pointerReleased; }  // went up this frame
    Vec2 PointerPosition() const { return _pointerPosition; }
    // Every pointer event of this frame, in the order they came: a slow frame may hold a whole swipe.
    std::span<const PointerSample> PointerSamples() const { return _pointerSamples; }

    bool KeyPressed(Key key) const { return _keys[Index(key)].pressed; }
    bool KeyHeld(Key key) const { return _keys[Index(key)].held; }
    bool KeyReleased(Key key) const { return _keys[Index(key)].released; }

    bool PadPressed(PadButton button) const { return _pad[PadIndex(button)].pressed; }
    bool PadHeld(PadButton button) const { return _pad[PadIndex(button)].held; }
    bool PadReleased(PadButton button) const { return _pad[PadIndex(button)].released; }
    float PadAxisValue(PadAxis axis) const { return axis < PadAxis::Count ? _axes[size_t(axis)] : 0.0f; }
    // The left stick: x to the right, y up.
    Vec2 LeftStick() const { return Vec2(PadAxisValue(PadAxis::LeftX), PadAxisValue(PadAxis::LeftY)); }
    // Any key or pad button went down this frame.
    bool AnyKeyOrPadPressed() const;

    // A control that acted on this frame's press (Escape closing a panel) takes it, so that what looks later in
    // the frame (Escape quitting) does not act on it too.
    void ConsumeKey(Key key) { _keys[Index(key)].pressed = false; }
    void ConsumePad(PadButton button) { _pad[PadIndex(button)].pressed = false; }

    // Whether the window has the player's attention; the engine pauses the game while it has not. A pointer
    // held when the attention goes is let go then (no release would reach the game from elsewhere).
    bool HasFocus() const { return _focused; }
    void SetFocus(bool focused) { _focused = focused; }

    // Clears the per-frame flags and applies the frame's events in order. `keepEdges` keeps the pressed and
    // released flags of the frames before (paused frames, whose input no behaviour saw).
    void BeginFrame(std::span<const InputEvent> events, bool keepEdges = false);
    void Reset();

private:
    struct KeyState {
        bool pressed = false, held = false, released = false;
    };
    static size_t Index(Key key) { return static_cast<size_t>(key) < kKeys ? static_cast<size_t>(key) : 0; }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    // One past the buttons: where a button that is none lands, never pressed.
    static size_t PadIndex(PadButton b) {
        return b < PadButton::Count ? static_cast<size_t>(b) : kPadButtons;
    }
    static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);

    bool _pointerPressed = false;
    bool _pointerHeld = false;
    bool _pointerReleased = false;
    Vec2 _pointerPosition{0};
    std::vector<PointerSample> _pointerSamples;
    std::array<KeyState, kKeys> _keys{};
    std::array<KeyState, kPadButtons + 1> _pad{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> _axes{};
    bool _focused = true;
};

}  // namespace haul::engine
