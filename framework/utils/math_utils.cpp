/*
 * Folds angles in degrees with fmod: WrapAngle takes 270 to -90, UnwrapAngle takes -90 to 270 and
 * -360 to 360.
 */
#include "framework/utils/math_utils.h"

#include <cmath>

namespace haul::framework {

float MathUtils::WrapAngle(float angle) {
    const float r = std::fmod(angle, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

float MathUtils::UnwrapAngle(float angle) {
    if (angle >= 0.0f) return angle;
    return 360.0f - std::fmod(-angle, 360.0f);
}

}  // namespace haul::framework
