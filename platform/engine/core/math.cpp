/*
 * Builds, converts and blends rotations on top of glm, taking and returning degrees while
 * computing in radians. EulerToQuat and QuatToEuler must keep the same Y, X, Z order, or a round
 * trip would change the rotation. Blending and comparison rely on a quaternion and its negation
 * being the same rotation.
 */
#include "platform/engine/core/math.h"

#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <cstring>

namespace haul::engine {

Quat EulerToQuat(const Vec3& degrees) {
    Vec3 r = glm::radians(degrees);
    Quat qx = glm::angleAxis(r.x, vec3::right);
    Quat qy = glm::angleAxis(r.y, vec3::up);
    Quat qz = glm::angleAxis(r.z, vec3::forward);
    // The rightmost factor acts first, so Z turns before X, and X before Y.
    return glm::normalize(qy * qx * qz);
}

static float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -450 leaves -90, which becomes 270.
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to 360 itself, which is outside the range.
    if (r >= 360.0f) r -= 360.0f;
    // Snap values that are a rounding error away from a whole degree boundary.
    if (std::fabs(r - 360.0f) < 1e-4f) r = 0;
    return r;
}

Vec3 QuatToEuler(const Quat& rotation) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(rotation));
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-7f) return IdentityQuat();
    Vec3 f = forward / len;
    Vec3 u = up;
    if (glm::length(glm::cross(u, f)) < 1e-6f) {
        // Looking straight along `up`: any perpendicular up will do.
        u = std::fabs(f.z) < 0.9f ? vec3::forward : vec3::right;
    }
    // The operand order sets the handedness: up (0,1,0) cross forward (0,0,1) gives right (1,0,0).
    // Swapped, right and up would both flip.
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 realUp = glm::cross(f, r);
    glm::mat3 basis(r, realUp, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

float AngleBetween(const Quat& a, const Quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // Rounding can push the dot product past 1, where acos gives NaN.
    if (d > 1.0f) d = 1.0f;
    return glm::degrees(2.0f * std::acos(d));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    Quat q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    float len = glm::length(q);
    return len > 1e-9f ? q / len : b;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns makes a point scale first, then rotate, then move.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha stays 1 when the text has six digits.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]);
        int lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        // "80" gives 8 * 16 + 0 = 128, about 0.502.
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once every digit has passed, so a refused text leaves the caller's colour as it
    // was.
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace haul::engine
