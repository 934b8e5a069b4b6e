/*
 * Ties a collider's enabled state to its membership in the physics world, and turns its fields and
 * its chain of parent transforms into a world-space sphere, box or capsule.
 */
#include "platform/engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/physics/physics_world.h"

namespace haul::engine {

Collider::~Collider() {
    // Null once OnDisable or PhysicsWorld::Clear has run, so the collider is not removed twice.
    if (_world) _world->Remove(*this);
}

void Collider::OnEnable() {
    engine().physics().Add(*this);
}

void Collider::OnDisable() {
    if (_world) _world->Remove(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
    return engine().physics().FindAttachedBody(*this);
}

int Collider::Layer() const {
    return object().Layer();
}

Collider::Placement Collider::PlaceLocalPoint(const Vec3& local) const {
    // One walk up the parents gives the point, the rotation and the lossy scale together.
    Vec3 point = local;
    Quat rotation = IdentityQuat();
    Vec3 scale(1);
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        // Scale, rotation, then offset, one parent at a time: point (1,0,0) under scale 2 and
        // position (5,0,0) becomes (7,0,0).
        point = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * point);
        rotation = t->LocalRotation() * rotation;
        scale = t->LocalScale() * scale;
    }
    return {point, glm::normalize(rotation), glm::abs(scale)};
}

physics::WorldShape SphereCollider::ComputeWorldShape() const {
    Placement p = PlaceLocalPoint(Center);
    float scale = std::max(p.scale.x, std::max(p.scale.y, p.scale.z));
    return physics::WorldShape::Sphere(p.point, std::abs(Radius) * scale);
}

physics::WorldShape BoxCollider::ComputeWorldShape() const {
    Placement p = PlaceLocalPoint(Center);
    return physics::WorldShape::Box(p.point, p.rotation, glm::abs(Size) * p.scale * 0.5f);
}

physics::WorldShape CapsuleCollider::ComputeWorldShape() const {
    Placement p = PlaceLocalPoint(Center);
    // Any Direction outside 0 to 2 counts as y.
    const int axis = Direction >= 0 && Direction <= 2 ? Direction : 1;
    const float across = std::max(p.scale[(axis + 1) % 3], p.scale[(axis + 2) % 3]);
    const float radius = std::abs(Radius) * across;
    const float height = std::max(std::abs(Height) * p.scale[axis], 2 * radius);
    Vec3 local(0);
    local[axis] = 1;
    // From the centre to a cap's centre: height 2 and radius 0.5 give 0.5. When the height was
    // raised to the diameter this is zero, and the capsule is a sphere.
    const Vec3 half = (p.rotation * local) * (height * 0.5f - radius);
    return physics::WorldShape::Capsule(p.point - half, p.point + half, radius);
}

}  // namespace haul::engine
