/*
 * Wake-up caches the ring's parts and resting size, and each press or release then retargets the
 * same two tweens, size and alpha.
 */
#include "game/tutorial/cursor.h"

#include "platform/engine/input/input.h"
#include "platform/ui/ui_tweens.h"

namespace haul::game {

void Cursor::OnWake() {
    _rect = GetComponent<ui::RectTransform>();
    if (_ring) {
        _ringRect = _ring->GetComponent<ui::RectTransform>();
        _ringImg = _ring->GetComponent<ui::Image>();
    }
    if (_ringRect) _startRing = _ringRect->SizeDelta;
    // Must follow the size read above: a ring 100 wide swells to 150.
    _maxRing = _startRing * 1.5f;
}

void Cursor::ClickDown() {
    RingTo(_maxRing, 0.2f);
}

void Cursor::ClickUp() {
    RingTo(_startRing, 1.0f);
}

void Cursor::RingTo(engine::Vec2 size, float alpha) {
    // Killing first lets the new tweens take over from wherever the old ones got to.
    _ringScale.Kill();
    _ringFade.Kill();
    if (_ringRect) _ringScale = ui::SizeDeltaTo(*_ringRect, size, ClickTime);
    if (_ringImg) _ringFade = ui::FadeTo(*_ringImg, alpha, ClickTime);
}

void Cursor::SetPosition() {
    // Samples the pointer once per call, so following it takes repeated calls.
    if (_rect) _rect->SetScreenPosition(input().PointerPosition());
}

}  // namespace haul::game
