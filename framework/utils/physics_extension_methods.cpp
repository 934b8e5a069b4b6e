/*
 * Sets velocity, constraints and rotation on rigid bodies, and probes the ground under
 * round-bottomed colliders. The rotation overloads end in MoveRotation, so the turn goes through
 * the body and not the transform. Both IsGrounded overloads work out a local bottom point and
 * share one ray test.
 */
#include "framework/utils/physics_extension_methods.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/physics/physics_world.h"

namespace haul::framework {

using engine::RigidbodyConstraints;
using engine::Vec3;

// The old speed is read before the velocity is replaced: (3, 0, 4) sent along (0, 0, 1) becomes
// (0, 0, 5), and a body at rest stays at rest.
void RigidbodyExtensionMethods::ChangeDirection(engine::RigidBody& rigidbody, const Vec3& direction) {
    rigidbody.SetVelocity(direction * glm::length(rigidbody.Velocity()));
}

void RigidbodyExtensionMethods::Jump(engine::RigidBody& rigidbody, float jumpForce) {
    rigidbody.SetVelocity(rigidbody.Velocity() + rigidbody.transform().Up() * jumpForce);
}

// Assignment replaces the whole constraint value, so a later FreezeRotation call does not add to
// this one.
void RigidbodyExtensionMethods::FreezePosition(engine::RigidBody& rigidbody) {
    rigidbody.Constraints = RigidbodyConstraints::FreezePosition;
}
void RigidbodyExtensionMethods::FreezeRotation(engine::RigidBody& rigidbody) {
    rigidbody.Constraints = RigidbodyConstraints::FreezeRotation;
}
void RigidbodyExtensionMethods::FreezeAll(engine::RigidBody& rigidbody) {
    rigidbody.Constraints = RigidbodyConstraints::FreezeAll;
}

void RigidbodyExtensionMethods::Rotate(engine::RigidBody& rigidbody, const Vec3& eulerAngles,
                                       Space relativeTo) {
    Vec3 angles =
        relativeTo == Space::Self ? rigidbody.transform().TransformDirection(eulerAngles) : eulerAngles;
    rigidbody.MoveRotation(rigidbody.Rotation() * engine::EulerToQuat(angles));
}

void RigidbodyExtensionMethods::Rotate(engine::RigidBody& rigidbody, float xAngle, float yAngle, float zAngle,
                                       Space relativeTo) {
    Rotate(rigidbody, Vec3(xAngle, yAngle, zAngle), relativeTo);
}

void RigidbodyExtensionMethods::Rotate(engine::RigidBody& rigidbody, const Vec3& axis, float angle,
                                       Space relativeTo) {
    Vec3 worldAxis = relativeTo == Space::Self ? rigidbody.transform().TransformDirection(axis) : axis;
    if (glm::length(worldAxis) < 1e-9f) return;
    rigidbody.MoveRotation(rigidbody.Rotation() * engine::AngleAxis(angle, worldAxis));
}

namespace {

bool GroundedFrom(const engine::Collider& collider, const Vec3& localBottom, float radius, float slopeLimit) {
    const engine::Transform& t = collider.transform();
    const Vec3 bottom = t.TransformPoint(localBottom);
    const float r = glm::length(t.TransformVector(Vec3(radius, 0, 0)));
    const Vec3 up = t.Up();
    engine::RaycastHit hit;
    const engine::Ray ray{bottom + up * 0.01f, -up};
    if (!collider.engine().physics().Raycast(ray, r * 5.0f, hit, engine::Layers::kDefaultRaycastLayers))
        return false;
    // Rounding can push the dot product past 1, where acos gives NaN and the final comparison
    // would fail on flat ground.
    const float cosine = std::clamp(glm::dot(glm::normalize(hit.normal), up), -1.0f, 1.0f);
    const float angle = glm::degrees(std::acos(cosine));
    if (angle >= slopeLimit) return false;
    // On a slope a ball touches beside its lowest point, which hangs r / cos(angle) - r above the
    // surface. With r = 0.5 at 45 degrees that is 0.207; the 0.01 lift makes the hit 0.217, under
    // the limit of 0.227.
    return hit.distance < r / std::cos(glm::radians(angle)) - r + 0.02f;
}

}  // namespace

bool ColliderExtensionMethods::IsGrounded(const engine::CapsuleCollider& collider, float slopeLimit) {
    // A height below the diameter leaves a plain sphere, so half is at least the radius.
    const float half = std::max(2.0f * collider.Radius, collider.Height) * 0.5f;
    return GroundedFrom(collider, collider.Center - Vec3(0, half, 0), collider.Radius, slopeLimit);
}

bool ColliderExtensionMethods::IsGrounded(const engine::SphereCollider& collider, float slopeLimit) {
    return GroundedFrom(collider, collider.Center - Vec3(0, collider.Radius, 0), collider.Radius, slopeLimit);
}

}  // namespace haul::framework
