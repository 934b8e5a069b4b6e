/*
 * Turns SDL events into calls on the inherited PointerQueue: pointer presses and moves, keys, pad
 * buttons and pad axes. Handle is the entry point; it converts positions to bottom-left pixels and
 * passes codes through the static Map functions, which keep no state. Game pads are the only
 * resource held here: device events open and close them, and `_pads` finds them by instance id.
 */
#include "platform/backend/sdl/sdl_input.h"

namespace haul::backend {

using engine::Key;
using engine::Vec2;

SdlInput::SdlInput() {
    // Without SDL or its subsystem (no joystick support) there are no pads; keys and the pointer still work.
    std::string problem;
    _sdl = LoadSdl(problem);
    // Remembered so that the destructor quits the subsystem only if this object started it. If it
    // stays false, PadAdded opens nothing and `_sdl`, which may be null, is never followed.
    _padsStarted = _sdl && _sdl->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInput::~SdlInput() {
    // Pads are closed while their subsystem is still running. Without SDL the map is empty, so the
    // loop body does not run.
    for (const auto& [instance, pad] : _pads)
        _sdl->SDL_GameControllerClose(pad);
    if (_padsStarted) _sdl->SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::PadAdded(int deviceIndex) {
    if (!_padsStarted || !_sdl->SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = _sdl->SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // The device index is only good for opening, as it shifts when pads come and go. Later events
    // name the pad by its instance id, so that is the key.
    const SDL_JoystickID instance = _sdl->SDL_JoystickInstanceID(_sdl->SDL_GameControllerGetJoystick(pad));
    // SDL counts opens of the same pad, so a second open is balanced by one close and the entry
    // already in the map stays valid.
    if (!_pads.emplace(instance, pad).second) _sdl->SDL_GameControllerClose(pad);  // already open
}

void SdlInput::PadRemoved(SDL_JoystickID instance) {
    auto it = _pads.find(instance);
    // A pad that was never opened here has nothing to release or close.
    if (it == _pads.end()) return;
    SDL_GameController* pad = it->second;
    _pads.erase(it);
    // What it held is let go, as no release will come from it now.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (_sdl->SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)))
            PadUp(MapPadButton(static_cast<Uint8>(b)));
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (_sdl->SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a)) != 0)
            PadAxis(MapPadAxis(static_cast<Uint8>(a)), 0);
    // Closed last, because the loops above still query the pad.
    _sdl->SDL_GameControllerClose(pad);
}

// Buttons with no engine counterpart become Count, which callers pass on as it is. PadRemoved runs
// through every SDL button, so it relies on this function accepting them all.
engine::PadButton SdlInput::MapPadButton(Uint8 button) {
    using B = engine::PadButton;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return B::A;
        case SDL_CONTROLLER_BUTTON_B:
            return B::B;
        case SDL_CONTROLLER_BUTTON_X:
            return B::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return B::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return B::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return B::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return B::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return B::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return B::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return B::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return B::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return B::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return B::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return B::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return B::DpadRight;
        default:
            return B::Count;
    }
}

engine::PadAxis SdlInput::MapPadAxis(Uint8 axis) {
    using A = engine::PadAxis;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return A::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return A::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return A::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return A::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return A::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return A::RightTrigger;
        default:
            return A::Count;
    }
}

float SdlInput::PadValue(engine::PadAxis axis, Sint16 value) {
    // The negative side has one more step than the positive, so each gets its own divisor and both
    // ends land exactly: -32768 gives -1 and 32767 gives 1.
    const float v = value < 0 ? static_cast<float>(value) / 32768.0f : static_cast<float>(value) / 32767.0f;
    // SDL's stick y grows downwards, so a stick pushed fully up reads -32768 and comes out as 1.
    // Triggers keep their sign.
    const bool y = axis == engine::PadAxis::LeftY || axis == engine::PadAxis::RightY;
    return y ? -v : v;
}

Key SdlInput::MapKey(SDL_Keycode key) {
    // The three ranges rely on engine keys standing in the same unbroken order as SDL's: SDLK_c is
    // 2 past SDLK_a, so it becomes the key 2 past Key::A. Reordering the Key enum would break this
    // silently.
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
        // Both Enter keys give the same engine key.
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

void SdlInput::Handle(const SDL_Event& event, Vec2 windowSize, Vec2 drawableSize) {
    // Pixels per window unit, or 1 for a window without size, which avoids dividing by zero. An
    // 800x600 window with a 1600x1200 drawable has scale 2, so a click at (100, 50) becomes (200,
    // 1100).
    const Vec2 scale(windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
                     windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f);
    // Window coordinates run down from the top-left; the engine's up from the bottom-left, in pixels.
    auto fromWindow = [&](float x, float y) { return Vec2(x * scale.x, drawableSize.y - y * scale.y); };
    // SDL gives touches as fractions of the window, so they need no scale: (0.25, 0.25) on a
    // 1600x1200 drawable is (400, 900).
    auto fromTouch = [&](float x, float y) {
        return Vec2(x * drawableSize.x, drawableSize.y - y * drawableSize.y);
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes from touches are dropped, since the finger events below
            // already report them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            MouseDown(fromWindow(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            MouseUp(fromWindow(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            MouseMove(fromWindow(float(event.motion.x), float(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
            FingerDown(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            FingerMove(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            FingerUp(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so a held key counts as one press.
            if (!event.key.repeat) KeyDown(MapKey(event.key.keysym.sym));
            break;
        case SDL_KEYUP:
            KeyUp(MapKey(event.key.keysym.sym));
            break;
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has the focus may not arrive here, and
            // keys would otherwise stay held.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in this event, but an instance id in the other pad events.
            PadAdded(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            PadRemoved(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // Only pads in `_pads` count, so events for one already removed are ignored.
            if (_pads.count(event.cbutton.which)) PadDown(MapPadButton(event.cbutton.button));
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (_pads.count(event.cbutton.which)) PadUp(MapPadButton(event.cbutton.button));
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (_pads.count(event.caxis.which)) {
                // The axis is mapped first because PadValue needs it to decide on the sign.
                const engine::PadAxis axis = MapPadAxis(event.caxis.axis);
                PadAxis(axis, PadValue(axis, event.caxis.value));
            }
            break;
        default:
            break;
    }
}

}  // namespace haul::backend
