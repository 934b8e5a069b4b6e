#pragma once
// Input from SDL events: the left mouse button or the first finger on a touch screen is the pointer, in
// drawable pixels with the origin at the bottom-left; keys map to engine keys. Built from events only (SDL's
// own mouse state does not follow events pushed by tools and tests).

#include <SDL.h>

#include "platform/engine/input/input.h"
#include "platform/render/pointer_queue.h"

namespace haul::backend {

class SdlInput : public render::PointerQueue {
public:
    // Translates one event. `windowSize` is the window in screen coordinates (mouse events) and
    // `drawableSize` the drawable in pixels; the ratio is the high-DPI scale.
    void Handle(const SDL_Event& event, engine::Vec2 windowSize, engine::Vec2 drawableSize);

    static engine::Key MapKey(SDL_Keycode key);
};

}  // namespace haul::backend
