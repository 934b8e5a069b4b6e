#pragma once
// A rigid body: moves its object by velocity, forces and gravity at each physics step, or, when kinematic,
// only where it is told to go. The object's transform is the truth between steps: the body reads its
// transform at the start of each step (so code and tweens that move the transform move the body) and writes
// the result back.
//
// Constraints hold back what the simulation does on the frozen world axes (velocity, forces, gravity, contact
// pushes); explicit moves (SetPosition, MovePosition, the transform) go where they are told.

#include <cstdint>

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/physics/world.h"

namespace haul::engine {

class PhysicsWorld;

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a | b;
}
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a & b;
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) != RigidbodyConstraints::None;
}

enum class ForceMode {
    Force,           // mass-scaled, spread over the next step (N)
    Impulse,         // mass-scaled, at once (N s)
    VelocityChange,  // at once, mass ignored
    Acceleration,    // spread over the next step, mass ignored
};

class RigidBody : public Behaviour {
    HAUL_COMPONENT(RigidBody, Behaviour);

public:
    ~RigidBody() override;

    bool UseGravity = true;
    float Mass = 1;  // values at or below zero count as a very small mass
    float Drag = 0;  // share of the velocity lost per second (1 / (1 + Drag * dt) per step)
    float AngularDrag = 0.05f;
    RigidbodyConstraints Constraints = RigidbodyConstraints::None;

    template <class B>
    static void Reflect(B& type) {
        type.Field("IsKinematic", &RigidBody::_isKinematic)
            .Field("UseGravity", &RigidBody::UseGravity)
            .Field("Mass", &RigidBody::Mass)
            .Field("Drag", &RigidBody::Drag)
            .Field("AngularDrag", &RigidBody::AngularDrag)
            .Field("Constraints", &RigidBody::Constraints);
    }

    bool IsKinematic() const { return _isKinematic; }
    // Becoming kinematic drops the body's velocities and pending forces.
    void SetKinematic(bool kinematic);

    // World placement; the setters act at once (they move the transform) and cancel a pending move.
    Vec3 Position() const;
    void SetPosition(const Vec3& position);
    Quat Rotation() const;
    void SetRotation(const Quat& rotation);

    // The body arrives there at the next physics step, not before. A kinematic body is carried there (and
    // finds its contacts there); a dynamic body is placed there for that step and keeps its velocity. The
    // last call before the step wins.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    bool HasPendingMove() const { return _hasMovePosition || _hasMoveRotation; }

    Vec3 Velocity() const { return _velocity; }
    void SetVelocity(const Vec3& velocity) { _velocity = velocity; }
    // Radians per second about each world axis.
    Vec3 AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(const Vec3& velocity) { _angularVelocity = velocity; }

    // Ignored by kinematic bodies.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    bool IsInWorld() const { return _world != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
    physics::BodyId _body;
    bool _isKinematic = false;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vec3 _movePosition{0};
    Quat _moveRotation{1, 0, 0, 0};
    Vec3 _velocity{0};
    Vec3 _angularVelocity{0};
    Vec3 _accumulatedForce{0};         // for the next step
    Vec3 _accumulatedAcceleration{0};  // for the next step
};

}  // namespace haul::engine
