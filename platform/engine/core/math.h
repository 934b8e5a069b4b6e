#pragma once
// The engine's coordinate conventions over glm: left-handed, +Y up, +Z forward, +X right; Euler angles in degrees
// applied Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace haul::engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
}  // namespace vec3

inline Quat IdentityQuat() {
    return Quat(1, 0, 0, 0);
}

// Rotation from Euler angles in degrees: Z first, then X, then Y (rotation = Ry * Rx * Rz).
Quat EulerToQuat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of the same decomposition.
Vec3 QuatToEuler(const Quat& rotation);
// Rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible. A zero forward
// gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::up);
// Rotation of `degrees` about `axis`.
Quat AngleAxis(float degrees, const Vec3& axis);
// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);
// Normalised linear interpolation, t clamped to [0, 1], along the shorter arc.
Quat Lerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Moves `current` towards `target` by at most `maxDelta`, never overshooting.
inline Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 delta = target - current;
    const float dist = glm::length(delta);
    if (dist <= maxDelta || dist < 1e-9f) return target;
    return current + delta / dist * maxDelta;
}
float MoveTowards(float current, float target, float maxDelta);
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Colour with components in 0..1.
using Color = glm::vec4;
// "#RRGGBB" or "#RRGGBBAA"; returns false when the text is not such a colour.
bool ParseHexColor(const char* text, Color& out);

}  // namespace haul::engine
