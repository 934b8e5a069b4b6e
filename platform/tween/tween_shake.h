#pragma once
// The offset curve of a shake: the value leaves its start, swings back and forth through it and comes to rest
// on it again. The curve is a chain of straight moves between keyframes; keyframe 0 and the last one are the
// start itself. Every keyframe is computed from the seed, so any moment of the shake can be evaluated
// directly (no state carried from frame to frame, no buffer).

#include <cstdint>

#include "platform/engine/core/math.h"

namespace haul::tween {

struct ShakeShape {
    engine::Vec3 strength{0};  // the largest offset per axis
    float randomness = 90;     // degrees, 0..180: 0 swings exactly back and forth, 180 is fully random
    uint32_t seed = 0;
    uint16_t moves = 2;   // straight moves from start back to start (at least 2)
    bool fadeOut = true;  // the swings shrink linearly towards the end
};

// Moves of a shake of `seconds` that turns back `vibrato` times a second (at least 2).
uint16_t ShakeMoves(float seconds, int vibrato);

// Where progress t falls: between keyframes `key` and `key + 1`, `within` of the way.
inline void ShakeLocate(const ShakeShape& shape, float t, uint32_t& key, float& within) {
    const uint32_t moves = shape.moves > 0 ? shape.moves : 1;
    const float clamped = t > 0 ? (t < 1 ? t : 1.0f) : 0.0f;
    const float position = clamped * static_cast<float>(moves);
    key = static_cast<uint32_t>(position);
    if (key > moves - 1) key = moves - 1;
    within = position - static_cast<float>(key);
}

// The offset at keyframe k (0 and `moves` are the start itself).
engine::Vec3 ShakeKeyframe(const ShakeShape& shape, uint32_t k);

// A well-mixed 32-bit hash, for seeding shakes.
uint32_t MixBits(uint32_t x);

}  // namespace haul::tween
