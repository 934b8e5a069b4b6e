#pragma once
// Helpers over rigid bodies and colliders.

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigid_body.h"

namespace haul::framework {

enum class Space { World, Self };

namespace RigidbodyExtensionMethods {
// velocity = direction x current speed; `direction` is not normalised.
void ChangeDirection(engine::RigidBody& rigidbody, const engine::Vec3& direction);
// Adds the transform's up direction x jumpForce to the velocity at once (mass ignored).
void Jump(engine::RigidBody& rigidbody, float jumpForce);
void FreezePosition(engine::RigidBody& rigidbody);
void FreezeRotation(engine::RigidBody& rigidbody);
void FreezeAll(engine::RigidBody& rigidbody);
// The body is moved by physics to rotation x Euler(angles); in self space the angles are first turned from the
// transform's local directions into world directions.
void Rotate(engine::RigidBody& rigidbody, float xAngle, float yAngle, float zAngle,
            Space relativeTo = Space::Self);
void Rotate(engine::RigidBody& rigidbody, const engine::Vec3& eulerAngles, Space relativeTo = Space::Self);
void Rotate(engine::RigidBody& rigidbody, const engine::Vec3& axis, float angle,
            Space relativeTo = Space::Self);
}  // namespace RigidbodyExtensionMethods

namespace ColliderExtensionMethods {
// Whether a capsule or sphere collider stands on ground no steeper than `slopeLimit` degrees: a short ray from
// just above its bottom point, down along its up direction, finds ground within the tolerance of its radius.
bool IsGrounded(const engine::CapsuleCollider& collider, float slopeLimit);
bool IsGrounded(const engine::SphereCollider& collider, float slopeLimit);
}  // namespace ColliderExtensionMethods

}  // namespace haul::framework
