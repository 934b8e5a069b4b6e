/*
 * Holds a body's motion state between physics steps. Forces add up and moves are parked here until
 * the physics world uses them in a step, while impulses change the velocity at once and direct
 * placement goes straight to the transform. Enabling joins the world; disabling or destroying
 * leaves it.
 */
#include "platform/engine/physics/rigid_body.h"

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/physics/physics_world.h"

namespace haul::engine {

RigidBody::~RigidBody() {
    if (_world) _world->Remove(*this);
}

void RigidBody::OnEnable() {
    engine().physics().Add(*this);
}

void RigidBody::OnDisable() {
    if (_world) _world->Remove(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic && !_isKinematic) {
        _velocity = _angularVelocity = Vec3(0);
        _accumulatedForce = _accumulatedAcceleration = Vec3(0);
    }
    _isKinematic = kinematic;
}

Vec3 RigidBody::Position() const {
    return transform().Position();
}

void RigidBody::SetPosition(const Vec3& position) {
    transform().SetPosition(position);
    _hasMovePosition = false;
}

Quat RigidBody::Rotation() const {
    return transform().Rotation();
}

void RigidBody::SetRotation(const Quat& rotation) {
    transform().SetRotation(rotation);
    _hasMoveRotation = false;
}

void RigidBody::MovePosition(const Vec3& position) {
    _movePosition = position;
    _hasMovePosition = true;
}

void RigidBody::MoveRotation(const Quat& rotation) {
    // Normalised here because the step hands this value to the transform as it stands.
    _moveRotation = glm::normalize(rotation);
    _hasMoveRotation = true;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _accumulatedForce += force;
            break;
        case ForceMode::Acceleration:
            _accumulatedAcceleration += force;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on a Mass of 2 adds 5 to the velocity. At or below 1e-6 the factor
            // is fixed at 1e6, so a zero Mass never divides.
            _velocity += force * (Mass > 1e-6f ? 1.0f / Mass : 1e6f);
            break;
        case ForceMode::VelocityChange:
            _velocity += force;
            break;
    }
}

}  // namespace haul::engine
