#pragma once
// Copy-and-change helpers over glm vectors (x right, y up, z forward).

#include <glm/glm.hpp>

#include <span>

namespace haul::framework::VectorExtensionMethods {

// The point of `otherPositions` nearest to `position` by squared distance; the first of equally near points
// wins; the zero vector for an empty sequence.
inline glm::vec3 GetClosest(const glm::vec3& position, std::span<const glm::vec3> otherPositions) {
    glm::vec3 best(0.0f);
    float bestDistance = 0.0f;
    bool found = false;
    for (const glm::vec3& candidate : otherPositions) {
        const glm::vec3 d = candidate - position;
        const float distance = glm::dot(d, d);
        if (!found || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            found = true;
        }
    }
    return best;
}

inline glm::vec3 GetMidPoint(const glm::vec3& first, const glm::vec3& second) {
    return (first + second) * 0.5f;
}
inline float GetDistanceTo(const glm::vec3& first, const glm::vec3& second) {
    return glm::distance(first, second);
}

inline glm::vec2 ToVector2(const glm::vec3& v) {
    return {v.x, v.y};
}
inline glm::vec3 ToVector3(const glm::vec2& v, float z) {
    return {v.x, v.y, z};
}

inline glm::vec3 SetX(glm::vec3 v, float value) {
    return v.x = value, v;
}
inline glm::vec3 SetY(glm::vec3 v, float value) {
    return v.y = value, v;
}
inline glm::vec3 SetZ(glm::vec3 v, float value) {
    return v.z = value, v;
}
inline glm::vec2 SetX(glm::vec2 v, float value) {
    return v.x = value, v;
}
inline glm::vec2 SetY(glm::vec2 v, float value) {
    return v.y = value, v;
}
// A 2D vector given a z becomes 3D.
inline glm::vec3 SetZ(const glm::vec2& v, float value) {
    return {v.x, v.y, value};
}

inline glm::vec3 AddX(glm::vec3 v, float value) {
    return v.x += value, v;
}
inline glm::vec3 AddY(glm::vec3 v, float value) {
    return v.y += value, v;
}
inline glm::vec3 AddZ(glm::vec3 v, float value) {
    return v.z += value, v;
}
inline glm::vec2 AddX(glm::vec2 v, float value) {
    return v.x += value, v;
}
inline glm::vec2 AddY(glm::vec2 v, float value) {
    return v.y += value, v;
}

}  // namespace haul::framework::VectorExtensionMethods
