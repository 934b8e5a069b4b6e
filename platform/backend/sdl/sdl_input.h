#pragma once
// Input from SDL events: the left mouse button or the first finger on a touch screen is the pointer, in
// drawable pixels with the origin at the bottom-left; keys map to engine keys. Built from events only (SDL's
// own mouse state does not follow events pushed by tools and tests).

#include <SDL.h>

#include <map>

#include "platform/backend/sdl/sdl_library.h"
#include "platform/engine/input/input.h"
#include "platform/render/pointer_queue.h"

namespace haul::backend {

// Game pads go through SDL's game-controller API: each pad is opened as it is plugged in (those already there
// arrive the same way when the input starts) and closed when it goes, letting go of what it held.
class SdlInput : public render::PointerQueue {
public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Translates one event. `windowSize` is the window in screen coordinates (mouse events) and
    // `drawableSize` the drawable in pixels; the ratio is the high-DPI scale.
    void Handle(const SDL_Event& event, engine::Vec2 windowSize, engine::Vec2 drawableSize);
    // The pads open now.
    size_t Pads() const { return _pads.size(); }

    static engine::Key MapKey(SDL_Keycode key);
    static engine::PadButton MapPadButton(Uint8 button);
    static engine::PadAxis MapPadAxis(Uint8 axis);
    // SDL's -32768..32767 as -1..1, sticks' y turned to point up.
    static float PadValue(engine::PadAxis axis, Sint16 value);

private:
    void PadAdded(int deviceIndex);
    void PadRemoved(SDL_JoystickID instance);

    const SdlLibrary* _sdl = nullptr;
    bool _padsStarted = false;
    std::map<SDL_JoystickID, SDL_GameController*> _pads;
};

}  // namespace haul::backend
