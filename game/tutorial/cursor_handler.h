#pragma once
// Makes a Cursor stand in for the real pointer: it follows the pointer and pulses on its presses and
// releases. Space shrinks the cursor to nothing over 0.3 s and then hides it; releasing Space shows it and
// grows it back, from wherever the shrinking got to. The handler belongs on an object other than the
// cursor's, which it hides.

#include "game/tutorial/cursor.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/tween/tween_handle.h"

namespace haul::game {

class CursorHandler : public engine::Behaviour {
    HAUL_COMPONENT(CursorHandler, engine::Behaviour);

public:
    static constexpr float SizeTime = 0.3f;

    void OnWake() override;
    void OnFrame() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_cursor", &CursorHandler::_cursor);
    }

private:
    void HideCursor();

    engine::Ref<Cursor> _cursor;
    engine::Vec3 _startSize{1};
    engine::Vec3 _minSize{0};
    tween::TweenHandle _deltaSizeTween;
};

}  // namespace haul::game
