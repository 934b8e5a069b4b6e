#pragma once
// What the window's and the web page's input have in common: one pointer (the left mouse button or the first
// finger, never both at once; other fingers are ignored until the first lifts), the keys and pad buttons held,
// the pad's axes, and the events gathered since the last frame. Positions are drawable pixels from the bottom-left; the platform's input
// class turns its own events into these calls.

#include <cstdint>
#include <vector>

#include "platform/engine/input/input.h"

namespace haul::render {

class PointerQueue : public engine::IInputSource {
public:
    // Hands out the events gathered since the last call.
    void EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) override;
    // Forgets a held pointer or key (e.g. when the window loses focus), releasing it in the next frame.
    void ReleaseAll();
    // A finger or the pointer's button is down.
    bool PointerHeld() const { return _mouseDown || _fingerDown; }

protected:
    void MouseDown(engine::Vec2 position);
    void MouseUp(engine::Vec2 position);
    void MouseMove(engine::Vec2 position);
    void FingerDown(int64_t finger, engine::Vec2 position);
    void FingerMove(int64_t finger, engine::Vec2 position);
    void FingerUp(int64_t finger, engine::Vec2 position);
    void KeyDown(engine::Key key);
    void KeyUp(engine::Key key);
    // A pad's buttons and axes (every pad drives the same ones); a pad unplugged lets go of what it held.
    void PadDown(engine::PadButton button);
    void PadUp(engine::PadButton button);
    void PadAxis(engine::PadAxis axis, float value);

private:
    void Pointer(engine::InputEvent::Kind kind, engine::Vec2 position);

    std::vector<engine::InputEvent> _pending;
    bool _mouseDown = false;
    bool _fingerDown = false;
    int64_t _finger = 0;
    engine::Vec2 _last{0};
    std::vector<engine::Key> _heldKeys;
    std::vector<engine::PadButton> _heldPad;
    std::vector<engine::PadAxis> _movedAxes;  // axes away from 0
};

}  // namespace haul::render
