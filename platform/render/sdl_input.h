#pragma once
// Input from SDL events: the left mouse button or the first finger on a touch screen is the pointer, in
// drawable pixels with the origin at the bottom-left; keys map to engine keys. Built from events only (SDL's
// own mouse state does not follow events pushed by tools and tests).

#include <SDL.h>

#include <vector>

#include "platform/engine/input.h"

namespace haul::render {

class SdlInput : public engine::IInputSource {
public:
    // Translates one event. `windowSize` is the window in screen coordinates (mouse events) and
    // `drawableSize` the drawable in pixels; the ratio is the high-DPI scale.
    void Handle(const SDL_Event& event, engine::Vec2 windowSize, engine::Vec2 drawableSize);
    // Hands out the events gathered since the last call.
    void EventsForFrame(uint64_t frame, std::vector<engine::InputEvent>& out) override;
    // Forgets a held pointer or key (e.g. when the window loses focus), releasing it in the next frame.
    void ReleaseAll();

    static engine::Key MapKey(SDL_Keycode key);

private:
    void Pointer(engine::InputEvent::Kind kind, engine::Vec2 position);

    std::vector<engine::InputEvent> _pending;
    bool _mouseDown = false;
    bool _fingerDown = false;
    SDL_FingerID _finger = 0;
    engine::Vec2 _last{0};
    std::vector<engine::Key> _heldKeys;
};

}  // namespace haul::render
