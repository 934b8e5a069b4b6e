/*
 * Switches the loop's mesh renderer on or off and moves its scale between the one read on waking
 * and 1.3 times that.
 */
#include "game/character/body_rope.h"

#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/tween/tween.h"

namespace haul::game {

void BodyRope::OnWake() {
    _startScale = transform().LocalScale();
    _modScale = _startScale * 1.3f;
}

void BodyRope::SetRendererEnabled(bool enabled) {
    if (auto* renderer = object().GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(enabled);
}

void BodyRope::EnableRope() {
    SetRendererEnabled(true);
    // Set outright so the tween has somewhere to shrink from: 2.6 down to 2 for a waking scale of
    // 2.
    transform().SetLocalScale(_modScale);
    tween::Scale(transform(), _startScale, 0.5f);
}

void BodyRope::DisableRope() {
    SetRendererEnabled(false);
    transform().SetLocalScale(_startScale);
    tween::Scale(transform(), _modScale, 0.5f);
}

}  // namespace haul::game
