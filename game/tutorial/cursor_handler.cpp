/*
 * Turns the Space key and the pointer into calls on the cursor, with the pointer handled after
 * Space in a frame. The shrink and the grow share one tween handle, so starting either first kills
 * the other, and the shrink's completion callback is what deactivates the object. The scale read
 * on waking is the size the cursor grows back to.
 */
#include "game/tutorial/cursor_handler.h"

#include "platform/engine/input/input.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/tween/tween.h"

namespace haul::game {

void CursorHandler::OnWake() {
    if (_cursor) _startSize = _cursor->transform().LocalScale();
    _minSize = engine::Vec3(0);
}

void CursorHandler::OnFrame() {
    if (!_cursor) return;
    const engine::Input& in = input();
    engine::Transform& cursor = _cursor->transform();
    if (in.KeyPressed(engine::Key::Space)) {
        _deltaSizeTween.Kill();
        _deltaSizeTween = tween::Scale(cursor, _minSize, SizeTime).OnComplete(this, [](CursorHandler* self) {
            self->HideCursor();
        });
    } else if (in.KeyReleased(engine::Key::Space)) {
        // Activated before growing, since a finished shrink has left the object inactive.
        cursor.object().SetActive(true);
        _deltaSizeTween.Kill();
        _deltaSizeTween = tween::Scale(cursor, _startSize, SizeTime);
    }
    if (in.PointerPressed())
        _cursor->ClickDown();
    else if (in.PointerReleased())
        _cursor->ClickUp();
    _cursor->SetPosition();
}

void CursorHandler::HideCursor() {
    if (_cursor) _cursor->object().SetActive(false);
}

}  // namespace haul::game
