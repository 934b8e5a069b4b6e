#include "game/camera/camera_framing.h"

#include <cmath>

#include "platform/engine/core/math.h"

namespace haul::game {

float FieldOfViewFor(float authoredDegrees, float aspect) {
    if (!(aspect > 0) || aspect >= kFramedAspect || !std::isfinite(aspect)) return authoredDegrees;
    // The horizontal half-angle's tangent is the vertical one's times the aspect: keeping it on a narrower
    // screen scales the vertical tangent up by the ratio of the aspects.
    const float halfTangent = std::tan(glm::radians(authoredDegrees) * 0.5f) * kFramedAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfTangent));
}

}  // namespace haul::game
