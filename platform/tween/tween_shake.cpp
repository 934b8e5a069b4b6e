#include "platform/tween/tween_shake.h"

#include <algorithm>
#include <cmath>

namespace haul::tween {

using engine::Vec3;

namespace {

constexpr uint16_t kMaxMoves = 10000;

float UnitFloat(uint32_t bits) {
    return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

// Each axis swings to the opposite side of the previous keyframe; randomness tilts the swing by up to that
// many degrees, which shortens it (cos of the tilt) and past 90 degrees can reverse it.
Vec3 ShakeKeyframe(const ShakeShape& shape, uint32_t k) {
    if (k == 0 || k >= shape.moves) return Vec3(0);
    const float maxTilt = glm::radians(std::clamp(shape.randomness, 0.0f, 180.0f));
    const float fade =
        shape.fadeOut ? static_cast<float>(shape.moves - k) / static_cast<float>(shape.moves) : 1.0f;
    Vec3 offset(0);
    for (uint32_t axis = 0; axis < 3; ++axis) {
        if (shape.strength[static_cast<int>(axis)] == 0) continue;
        const uint32_t axisSeed = MixBits(shape.seed ^ (0x9e3779b9u * (axis + 1)));
        const float firstSide = (axisSeed & 1u) ? 1.0f : -1.0f;
        const float side = (k & 1u) ? firstSide : -firstSide;
        const float tilt = UnitFloat(MixBits(axisSeed + k * 0x85ebca6bu)) * maxTilt;
        offset[static_cast<int>(axis)] =
            shape.strength[static_cast<int>(axis)] * side * std::cos(tilt) * fade;
    }
    return offset;
}

uint32_t MixBits(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint16_t ShakeMoves(float seconds, int vibrato) {
    const float moves = std::max(0.0f, seconds) * static_cast<float>(std::max(0, vibrato));
    if (!(moves >= 2)) return 2;
    return static_cast<uint16_t>(std::min(moves, static_cast<float>(kMaxMoves)));
}

}  // namespace haul::tween
