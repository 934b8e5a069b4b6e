/*
 * Gathers mouse, finger, key and pad input into one ordered event list, which EventsForFrame
 * appends to the caller's list and then empties. Mouse and finger share one pointer: whichever
 * presses first shuts out the other's press until it lifts. Held keys, pad buttons and moved axes
 * are noted beside the list, so that ReleaseAll can end each with a matching event.
 */
#include "platform/render/pointer_queue.h"

#include <algorithm>

namespace haul::render {

using engine::InputEvent;
using engine::Key;
using engine::Vec2;

void PointerQueue::Pointer(InputEvent::Kind kind, Vec2 position) {
    _last = position;
    _pending.push_back(InputEvent{kind, position, Key::Unknown});
}

void PointerQueue::MouseDown(Vec2 position) {
    if (_fingerDown) return;
    _mouseDown = true;
    Pointer(InputEvent::Kind::PointerDown, position);
}

void PointerQueue::MouseUp(Vec2 position) {
    // A press ignored because a finger was down gets no release either, so downs and ups stay
    // paired.
    if (!_mouseDown) return;
    _mouseDown = false;
    Pointer(InputEvent::Kind::PointerUp, position);
}

void PointerQueue::MouseMove(Vec2 position) {
    if (_fingerDown) return;
    Pointer(InputEvent::Kind::PointerMove, position);
}

void PointerQueue::FingerDown(int64_t finger, Vec2 position) {
    if (_fingerDown || _mouseDown) return;
    _fingerDown = true;
    _finger = finger;
    Pointer(InputEvent::Kind::PointerDown, position);
}

void PointerQueue::FingerMove(int64_t finger, Vec2 position) {
    if (!_fingerDown || finger != _finger) return;
    Pointer(InputEvent::Kind::PointerMove, position);
}

void PointerQueue::FingerUp(int64_t finger, Vec2 position) {
    if (!_fingerDown || finger != _finger) return;
    _fingerDown = false;
    Pointer(InputEvent::Kind::PointerUp, position);
}

void PointerQueue::KeyDown(Key key) {
    if (key == Key::Unknown) return;
    // A repeated KeyDown is still queued as an event, but the key is noted once, so ReleaseAll
    // sends one KeyUp for it.
    if (std::find(_heldKeys.begin(), _heldKeys.end(), key) == _heldKeys.end()) _heldKeys.push_back(key);
    _pending.push_back(InputEvent{InputEvent::Kind::KeyDown, Vec2(0), key});
}

void PointerQueue::KeyUp(Key key) {
    if (key == Key::Unknown) return;
    std::erase(_heldKeys, key);
    _pending.push_back(InputEvent{InputEvent::Kind::KeyUp, Vec2(0), key});
}

void PointerQueue::PadDown(engine::PadButton button) {
    if (button >= engine::PadButton::Count) return;
    if (std::find(_heldPad.begin(), _heldPad.end(), button) == _heldPad.end()) _heldPad.push_back(button);
    InputEvent e{InputEvent::Kind::PadDown, Vec2(0), Key::Unknown};
    e.padButton = button;
    _pending.push_back(e);
}

void PointerQueue::PadUp(engine::PadButton button) {
    if (button >= engine::PadButton::Count) return;
    std::erase(_heldPad, button);
    InputEvent e{InputEvent::Kind::PadUp, Vec2(0), Key::Unknown};
    e.padButton = button;
    _pending.push_back(e);
}

void PointerQueue::PadAxis(engine::PadAxis axis, float value) {
    if (axis >= engine::PadAxis::Count) return;
    // Erasing first keeps an axis listed at most once, and a value of 0 leaves it out.
    std::erase(_movedAxes, axis);
    if (value != 0) _movedAxes.push_back(axis);
    InputEvent e{InputEvent::Kind::PadAxisMove, Vec2(0), Key::Unknown};
    e.padAxis = axis;
    e.value = value;
    _pending.push_back(e);
}

void PointerQueue::ReleaseAll() {
    // No position comes with this call, so the pointer lifts where it was last seen.
    if (_mouseDown || _fingerDown) Pointer(InputEvent::Kind::PointerUp, _last);
    _mouseDown = _fingerDown = false;
    for (Key k : _heldKeys)
        _pending.push_back(InputEvent{InputEvent::Kind::KeyUp, Vec2(0), k});
    _heldKeys.clear();
    // Loops over a copy, because PadUp erases from _heldPad; the axes below need the same.
    for (engine::PadButton b : std::vector<engine::PadButton>(_heldPad))
        PadUp(b);
    for (engine::PadAxis a : std::vector<engine::PadAxis>(_movedAxes))
        PadAxis(a, 0);
}

void PointerQueue::EventsForFrame(uint64_t, double, std::vector<InputEvent>& out) {
    out.insert(out.end(), _pending.begin(), _pending.end());
    _pending.clear();
}

}  // namespace haul::render
