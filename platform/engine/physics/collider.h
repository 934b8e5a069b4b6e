#pragma once
// Colliders: the shapes the physics world tests. A collider takes part while it is enabled on an active
// object; disabling it (or deactivating its object) takes it out at once, contacts included. Its placement
// comes from its object's transform: `Center` is an offset in the object's local space, and sizes are scaled
// by the transform's lossy scale (a sphere by the largest axis, a capsule's radius by the largest of the two
// axes across it).
//
// A collider belongs to the nearest enabled RigidBody on its object or a parent (AttachedRigidBody); without
// one it is static.
//
// Its fields (Center and the sizes) are read when it is placed: when it enters the world, when its transform
// or one above it changes, and when PhysicsWorld::SyncTransforms() is called.

#include <cstdint>

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/physics/shapes.h"
#include "platform/physics/world.h"

namespace haul::engine {

class PhysicsWorld;
class RigidBody;

class Collider : public Behaviour {
    HAUL_COMPONENT(Collider, Behaviour);

public:
    ~Collider() override;

    bool IsTrigger = false;
    Vec3 Center{0};

    // The body this collider moves with: the nearest enabled RigidBody on this object or a parent; none for a
    // static collider.
    RigidBody* AttachedRigidBody() const;
    // The object's layer.
    int Layer() const;
    // Whether the physics world holds this collider now (enabled, on an active object).
    bool IsInWorld() const { return _world != nullptr; }

    // The shape in world space, from the transform as it is now.
    virtual physics::WorldShape ComputeWorldShape() const = 0;
    physics::Aabb WorldBounds() const { return physics::BoundsOf(ComputeWorldShape()); }
    // The point of the collider nearest to `point` (`point` itself when it is inside).
    Vec3 ClosestPoint(const Vec3& point) const { return physics::ClosestPointOn(ComputeWorldShape(), point); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;

    template <class T, class B>
    static void ReflectCollider(B& type) {
        type.Field("IsTrigger", &T::IsTrigger).Field("Center", &T::Center);
    }

    // World placement of the local point `local` with the transform's world rotation and lossy scale.
    struct Placement {
        Vec3 point;
        Quat rotation;
        Vec3 scale;  // absolute values
    };
    Placement PlaceLocalPoint(const Vec3& local) const;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    physics::ShapeId _shape;  // its shape in the world, a new one each time it enters
    bool _moved = false;      // its transform, or one above it, changed since it was last placed
};

class SphereCollider : public Collider {
    HAUL_COMPONENT(SphereCollider, Collider);

public:
    float Radius = 0.5f;

    template <class B>
    static void Reflect(B& type) {
        ReflectCollider<SphereCollider>(type);
        type.Field("Radius", &SphereCollider::Radius);
    }
    physics::WorldShape ComputeWorldShape() const override;
};

class BoxCollider : public Collider {
    HAUL_COMPONENT(BoxCollider, Collider);

public:
    Vec3 Size{1};

    template <class B>
    static void Reflect(B& type) {
        ReflectCollider<BoxCollider>(type);
        type.Field("Size", &BoxCollider::Size);
    }
    physics::WorldShape ComputeWorldShape() const override;
};

class CapsuleCollider : public Collider {
    HAUL_COMPONENT(CapsuleCollider, Collider);

public:
    float Radius = 0.5f;
    float Height = 2;   // end to end, caps included; never shorter than the diameter
    int Direction = 1;  // local axis along the height: 0 x, 1 y, 2 z

    template <class B>
    static void Reflect(B& type) {
        ReflectCollider<CapsuleCollider>(type);
        type.Field("Radius", &CapsuleCollider::Radius)
            .Field("Height", &CapsuleCollider::Height)
            .Field("Direction", &CapsuleCollider::Direction);
    }
    physics::WorldShape ComputeWorldShape() const override;
};

}  // namespace haul::engine
