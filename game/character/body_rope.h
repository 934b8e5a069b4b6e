#pragma once
// The loop of rope drawn around a leader's body: it shows up slightly too large and tightens onto the body when
// the rope hooks him, and is hidden when the rope is let go.

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::game {

class BodyRope : public engine::Behaviour {
    HAUL_COMPONENT(BodyRope, engine::Behaviour);

public:
    void OnWake() override;
    void EnableRope();
    void DisableRope();

private:
    void SetRendererEnabled(bool enabled);
    engine::Vec3 _startScale{1};
    engine::Vec3 _modScale{1.3f};
};

}  // namespace haul::game
