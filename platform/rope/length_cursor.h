#pragma once
// LengthCursor: where rope is paid out and taken in. ChangeLength(L) makes L the rope's rest length; the rope
// adds or removes particles at the cursor, by its anchor, so the rope already laid out keeps its shape.

#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/rope/rope.h"

namespace haul::rope {

class LengthCursor : public engine::Behaviour {
    HAUL_COMPONENT(LengthCursor, engine::Behaviour);

public:
    // The rope this cursor feeds; empty: the rope on this object or the nearest one above it.
    engine::Ref<rope::Rope> Rope;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Rope", &LengthCursor::Rope);
    }

    // Lengths below 0 count as 0; a length that is not a number is ignored.
    void ChangeLength(float length);
    rope::Rope* TargetRope() const;
};

}  // namespace haul::rope
