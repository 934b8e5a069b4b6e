#pragma once
// The vectors the physics library computes with: glm's, in the engine's conventions (left-handed, +Y up), so
// that the engine hands its own vectors in and out unchanged.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace haul::physics {

using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat3 = glm::mat3;

// The way out when two shapes sit exactly on top of each other.
inline constexpr Vec3 kUp{0, 1, 0};
// No hit yet: farther than any.
inline constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace haul::physics
