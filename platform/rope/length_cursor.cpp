/*
 * Passes a new rest length to the rope, which is looked up afresh on each call.
 */
#include "platform/rope/length_cursor.h"

#include "platform/engine/objects/scene_object.h"

namespace haul::rope {

rope::Rope* LengthCursor::TargetRope() const {
    // Tests the id, not the pointer, so a reference that was set never falls back to the parent
    // search.
    if (!Rope.Id().IsNull()) return Rope.Get();
    return object().GetComponentInParent<rope::Rope>();
}

void LengthCursor::ChangeLength(float length) {
    if (rope::Rope* target = TargetRope()) target->SetRestLength(length);
}

}  // namespace haul::rope
