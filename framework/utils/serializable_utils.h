#pragma once
// Plain value records of a vector and a rotation, for data that is written out (JSON, save texts) component
// by component.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace haul::framework::SerializableUtils {

struct SerializableVector3 {
    float x = 0, y = 0, z = 0;

    SerializableVector3() = default;
    SerializableVector3(float x, float y, float z) : x(x), y(y), z(z) {}
    SerializableVector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: converts like the vector
    operator glm::vec3() const { return {x, y, z}; }

    // "[x, y, z]", each in FormatComponent's form.
    std::string ToString() const;
    bool operator==(const SerializableVector3&) const = default;
};

struct SerializableQuaternion {
    float x = 0, y = 0, z = 0, w = 1;

    SerializableQuaternion() = default;
    SerializableQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    SerializableQuaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}  // NOLINT
    operator glm::quat() const;

    // "[x, y, z, w]".
    std::string ToString() const;
    bool operator==(const SerializableQuaternion&) const = default;
};

// The default text form of a component: the shortest digits that read back as the same float, a dot as the
// decimal separator, plain notation from 1e-4 up to (not including) 1e15 and "1.5E+20" style beyond; "NaN",
// "Infinity", "-Infinity".
std::string FormatComponent(float value);

}  // namespace haul::framework::SerializableUtils
