#pragma once
// Procedural character poses: what the animator's pose looks like on a capsule body, as offsets applied to
// the drawn mesh only (the object's Transform, its physics and its game position never move).
//
// Matrices are in the body's own space: the unit capsule, 2 high, centred on the object, feet at y = -1,
// facing +Z. Arms are small capsules that hang from the shoulders; the renderer draws them for capsule
// characters.

#include "platform/engine/components/animator.h"
#include "platform/engine/core/math.h"

namespace haul::render {

struct PoseMatrices {
    engine::Mat4 body{1.0f};
    engine::Mat4 arms[2] = {engine::Mat4(1.0f), engine::Mat4(1.0f)};  // left, right: the arm mesh placed
};

// `time` is the animator's PoseTime() (seconds in the pose); `phase` in [0, 1) keeps a crowd from moving in
// lockstep.
PoseMatrices ComputePose(engine::AnimatorPose pose, float time, float phase);

// A stable phase for an object, from its identity.
float PhaseOf(uint32_t key);

// The arm mesh: a capsule of this radius and length hanging down from its top end at the origin.
inline constexpr float kArmRadius = 0.13f;
inline constexpr float kArmLength = 0.8f;

}  // namespace haul::render
