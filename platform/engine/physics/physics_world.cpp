/*
 * Couples components to the physics::World that does the computing, which knows each collider and
 * body by an id with the component as its user pointer. A step copies bodies in, integrates,
 * writes transforms back, places shapes and collides; the trigger contacts that began then wait in
 * _pending until DispatchContacts runs. Transform changes only mark colliders in _moved, and the
 * next step places them. Queries go through PrepareQuery first, which places newly entered
 * colliders but leaves moved ones to the step.
 */
#include "platform/engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/components/registry.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigid_body.h"

HAUL_ENUM_FLAGS(haul::engine::RigidbodyConstraints, 126);

namespace haul::engine {

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {}

PhysicsWorld::~PhysicsWorld() {
    Clear();
}

void PhysicsWorld::Clear() {
    // The components outlive this call, so their back-pointers are reset while the world can still
    // list them. A collider destroyed later then finds _world null and does not try to remove a
    // shape that is gone.
    _world.ForEachShape([](physics::ShapeId, void* user) {
        Collider* c = static_cast<Collider*>(user);
        c->_world = nullptr;
        c->_shape = {};
        c->_moved = false;
    });
    _moved.clear();
    _world.ForEachBody([](physics::BodyId, void* user, physics::BodyState&) {
        RigidBody* b = static_cast<RigidBody*>(user);
        b->_world = nullptr;
        b->_body = {};
    });
    _world.Clear();
    _bodyByObject.clear();
    _pending.clear();
}

// [SECTION] Membership

void PhysicsWorld::Add(Collider& collider) {
    if (collider._world) return;
    collider._world = this;
    // The shape has no geometry yet; the next PlaceColliders, from a step or a query, finds it
    // among the unplaced shapes.
    collider._shape = _world.CreateShape(&collider);
    collider.transform().ListenToPlacement(this);
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider._world != this) return;
    _world.DestroyShape(collider._shape);
    collider._world = nullptr;
    collider._shape = {};
    // _moved holds raw pointers that PlaceColliders dereferences, so a departing collider must not
    // stay in it. The flag spares the search for colliders that are not listed.
    if (collider._moved) {
        std::erase(_moved, &collider);
        collider._moved = false;
    }
}

void PhysicsWorld::PlacementChanged(Transform& changed) {
    // Only transforms that are listened to have colliders on or below them.
    _walk.clear();
    _walk.push_back(&changed);
    while (!_walk.empty()) {
        Transform* t = _walk.back();
        _walk.pop_back();
        for (const auto& component : t->object().Components()) {
            auto* collider = component->As<Collider>();
            // Remove does not end the listening, so colliders outside the world are skipped here.
            // The flag lists a collider once, however often its transform changes between steps.
            if (collider && collider->_world == this && !collider->_moved) {
                collider->_moved = true;
                _moved.push_back(collider);
            }
        }
        for (Transform* child : t->Children())
            if (child->IsListenedTo()) _walk.push_back(child);
    }
}

void PhysicsWorld::Add(RigidBody& body) {
    if (body._world) return;
    body._world = this;
    body._body = _world.CreateBody(&body);
    const uint32_t index = body.object().Handle().index;
    if (index >= _bodyByObject.size()) _bodyByObject.resize(index + 1, nullptr);
    // The first body on an object holds the slot; a second one gets it only when Remove hands it
    // over.
    if (!_bodyByObject[index]) _bodyByObject[index] = &body;
}

void PhysicsWorld::Remove(RigidBody& body) {
    if (body._world != this) return;
    _world.DestroyBody(body._body);
    body._world = nullptr;
    body._body = {};
    const uint32_t index = body.object().Handle().index;
    if (index < _bodyByObject.size() && _bodyByObject[index] == &body) {
        _bodyByObject[index] = nullptr;
        // The leaving body is already destroyed in the world, so this finds only others. The first
        // one on the same object takes the slot, and the null test keeps later ones from replacing
        // it.
        _world.ForEachBody([&](physics::BodyId, void* user, physics::BodyState&) {
            auto* other = static_cast<RigidBody*>(user);
            if (!_bodyByObject[index] && &other->object() == &body.object()) _bodyByObject[index] = other;
        });
    }
}

RigidBody* PhysicsWorld::FindAttachedBody(const Collider& collider) const {
    // Without bodies every collider is static, which spares the walk up the parents.
    if (_world.BodyCount() == 0) return nullptr;
    for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
        const SceneObject& object = t->object();
        const uint32_t index = object.Handle().index;
        if (index < _bodyByObject.size()) {
            RigidBody* body = _bodyByObject[index];
            // The slot is chosen by handle index alone, so the object itself is compared before
            // its body is accepted.
            if (body && &body->object() == &object) return body;
        }
    }
    return nullptr;
}

// [SECTION] Stepping

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    WriteBodies();
    _world.Integrate(dt);
    // Moves the transforms before the colliders are placed from them. Velocities are copied back
    // once, after Collide.
    ReadBodies(false);
    PlaceColliders(Placing::Moved);
    _world.Collide();
    // Colliders moved by this second read are marked again and placed in the next step, so queries
    // until then see them where Collide did.
    ReadBodies(true);
    // Appended to what is there: if several steps run before a dispatch, the contacts of all of
    // them wait. The shape ids are kept to recognise a collider that has left and come back.
    for (const physics::TriggerBegin& begin : _world.TakeTriggerBegins())
        _pending.push_back(PendingContact{static_cast<Collider*>(_world.UserOf(begin.first)),
                                          static_cast<Collider*>(_world.UserOf(begin.second)), begin.first,
                                          begin.second});
}

void PhysicsWorld::WriteBodies() {
    _world.ForEachBody([](physics::BodyId, void* user, physics::BodyState& s) {
        RigidBody& b = *static_cast<RigidBody*>(user);
        // The transform is the truth: whatever moved it since the last step moved the body.
        const Transform& t = b.transform();
        s.position = t.Position();
        s.rotation = t.Rotation();
        s.velocity = b._velocity;
        s.angularVelocity = b._angularVelocity;
        s.mass = b.Mass;
        s.drag = b.Drag;
        s.angularDrag = b.AngularDrag;
        s.frozen = static_cast<uint32_t>(b.Constraints);
        s.kinematic = b._isKinematic;
        s.useGravity = b.UseGravity;
        s.hasMovePosition = b._hasMovePosition;
        s.hasMoveRotation = b._hasMoveRotation;
        s.movePosition = b._movePosition;
        s.moveRotation = b._moveRotation;
        s.force = b._accumulatedForce;
        s.acceleration = b._accumulatedAcceleration;
        // Forces and move targets count for one step only. A step refused for its dt never gets
        // here, so they stay for the next one.
        b._hasMovePosition = b._hasMoveRotation = false;
        b._accumulatedForce = b._accumulatedAcceleration = Vec3(0);
    });
}

void PhysicsWorld::ReadBodies(bool velocities) {
    _world.ForEachBody([velocities](physics::BodyId, void* user, physics::BodyState& s) {
        RigidBody& b = *static_cast<RigidBody*>(user);
        Transform& t = b.transform();
        // Written only when changed, so resting bodies leave their transforms exactly as they were.
        if (s.position != t.Position()) t.SetPosition(s.position);
        if (s.rotation != t.Rotation()) t.SetRotation(s.rotation);
        if (velocities) {
            b._velocity = s.velocity;
            b._angularVelocity = s.angularVelocity;
        }
    });
}

void PhysicsWorld::PlaceCollider(physics::ShapeId id, const Collider& c) const {
    // Looked up at each placing, so a collider moved under another parent gets its new body when
    // it is next placed.
    const RigidBody* body = FindAttachedBody(c);
    // The layer becomes a single bit: layer 3 gives 8. A layer outside the range gives 0, which
    // matches no layer mask.
    const int layer = c.object().Layer();
    _world.SetShape(id, c.ComputeWorldShape(), body ? body->_body : physics::BodyId{},
                    layer >= 0 && layer < Layers::kCount ? 1u << layer : 0u, c.IsTrigger);
    ++_placements;
}

void PhysicsWorld::PlaceColliders(Placing which) const {
    // A body that came or went may be the attached body of any collider.
    if (_world.BodiesChanged()) which = Placing::All;
    if (which == Placing::All) {
        _world.ForEachShape([this](physics::ShapeId id, void* user) {
            PlaceCollider(id, *static_cast<const Collider*>(user));
        });
    } else {
        // In a Moved pass, a collider that is both new and moved is left to the loop below, so it
        // is placed once and not twice.
        for (physics::ShapeId id : _world.UnplacedShapes()) {
            const auto* collider = static_cast<const Collider*>(_world.UserOf(id));
            if (which == Placing::Moved && collider->_moved) continue;  // placed with the moved ones
            PlaceCollider(id, *collider);
        }
    }
    // A New pass keeps the list and its flags, so the next step still places the moved colliders.
    // After an All pass they have been placed already, and only the marks are cleared.
    if (which != Placing::New) {
        for (Collider* collider : _moved) {
            if (which == Placing::Moved) PlaceCollider(collider->_shape, *collider);
            collider->_moved = false;
        }
        _moved.clear();
    }
    _world.ShapesPlaced();
}

void PhysicsWorld::PrepareQuery() const {
    // Moved colliders alone do not cause a placing. When bodies changed, PlaceColliders widens New
    // to All, and the moved ones are brought up to date as well.
    if (_world.BodiesChanged() || !_world.UnplacedShapes().empty()) PlaceColliders(Placing::New);
}

// [SECTION] Dispatch

bool PhysicsWorld::StillTouching(const PendingContact& contact) const {
    // Tests membership, not geometry: both colliders must exist, be in this world and have the
    // shape they had at the contact. One that was disabled and enabled again has a new shape id
    // and fails.
    const Collider* a = contact.first.Get();
    const Collider* b = contact.second.Get();
    return a && b && a->_world == this && b->_world == this && a->_shape == contact.firstShape &&
           b->_shape == contact.secondShape;
}

void PhysicsWorld::Deliver(const PendingContact& contact, bool firstSide) {
    const Ref<Collider>& selfRef = firstSide ? contact.first : contact.second;
    const Ref<Collider>& otherRef = firstSide ? contact.second : contact.first;
    if (!StillTouching(contact)) return;
    Collider& self = *selfRef.Get();
    // The collider's own object comes first, then its attached body's object if that is a
    // different one; a body on the same object must not make its behaviours hear the contact
    // twice.
    SceneObject* receivers[2] = {&self.object(), nullptr};
    if (RigidBody* body = FindAttachedBody(self); body && &body->object() != receivers[0])
        receivers[1] = &body->object();
    std::vector<Ref<Behaviour>> behaviours;
    for (SceneObject* object : receivers) {
        if (!object) continue;
        // Taken before calling anyone: callbacks may add or remove components.
        behaviours.clear();
        for (const auto& c : object->Components())
            if (auto* b = c->As<Behaviour>(); b && (b->Callbacks() & callback::TriggerEnter))
                behaviours.emplace_back(b);
        for (const Ref<Behaviour>& ref : behaviours) {
            // Each call may have switched either collider off or deactivated either object.
            if (!StillTouching(contact)) return;
            Behaviour* b = ref.Get();
            // An earlier callback may have destroyed or disabled this behaviour after the list was
            // taken.
            if (!b || !b->IsActiveAndEnabled()) continue;
            // An exception is logged and goes no further, so the remaining behaviours and contacts
            // are still served.
            try {
                b->OnTriggerEnter(*otherRef.Get());
            } catch (...) {
                _engine.log().CurrentException("OnTriggerEnter of " + b->Describe());
            }
        }
    }
}

void PhysicsWorld::DispatchContacts() {
    if (_pending.empty()) return;
    std::vector<PendingContact> contacts;
    // Callbacks can change _pending, by calling Clear for instance, so the loop runs over its own
    // list. After a Clear the colliders have no world, and StillTouching drops the remaining
    // contacts.
    contacts.swap(_pending);
    for (const PendingContact& contact : contacts) {
        Deliver(contact, true);
        Deliver(contact, false);
    }
}

// [SECTION] Queries

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask) const {
    return Cast(ray, 0, maxDistance, hit, layerMask);
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                              uint32_t layerMask) const {
    // Refuses negative and NaN radii; an infinite one is refused in Cast.
    if (!(radius >= 0)) return false;
    return Cast(ray, radius, maxDistance, hit, layerMask);
}

bool PhysicsWorld::Cast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask) const {
    const float length = glm::length(ray.direction);
    // The length must be usable as a divisor. maxDistance may be infinite, but not negative or
    // NaN. On every failure `hit` is left untouched.
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0) || !std::isfinite(radius))
        return false;
    const Vec3 origin = ray.origin;
    // One test for three components: the sum is infinite or NaN as soon as one of them is.
    if (!std::isfinite(origin.x + origin.y + origin.z)) return false;
    PrepareQuery();
    physics::CastResult result;
    // Dividing by the length makes distances world units: direction (0,0,2) with maxDistance 10
    // reaches 10 units, not 20.
    if (!_world.Cast(origin, ray.direction / length, radius, maxDistance, layerMask, result)) return false;
    hit.collider = static_cast<Collider*>(_world.UserOf(result.shape));
    hit.rigidbody = static_cast<RigidBody*>(_world.UserOf(result.body));
    hit.point = result.hit.point;
    hit.normal = result.hit.normal;
    hit.distance = result.hit.distance;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) const {
    PrepareQuery();
    std::vector<Collider*> out;
    for (physics::ShapeId id : _world.OverlapSphere(center, radius, layerMask))
        out.push_back(static_cast<Collider*>(_world.UserOf(id)));
    return out;
}

void PhysicsWorld::CollectSolidShapes(const physics::Aabb& box, uint32_t layerMask,
                                      std::vector<physics::WorldShape>& out, const RigidBody* except) const {
    PrepareQuery();
    // A body outside the world has a default id, so passing it as `except` has the same effect as
    // passing null; SlideMove works the same way.
    _world.CollectSolidShapes(box, layerMask, out, except ? except->_body : physics::BodyId{});
}

Vec3 PhysicsWorld::SlideMove(const physics::WorldShape& shape, const Vec3& motion, uint32_t layerMask,
                             bool horizontal, const RigidBody* except) const {
    PrepareQuery();
    return _world.SlideMove(shape, motion, layerMask, horizontal, except ? except->_body : physics::BodyId{});
}

// --- registration
// ----------------------------------------------------------------------------------------------

void RegisterPhysicsTypes(ComponentRegistry& components) {
    // Collider itself is abstract, so only its concrete shapes are registered.
    components.Register<RigidBody>("RigidBody");
    components.Register<SphereCollider>("SphereCollider");
    components.Register<BoxCollider>("BoxCollider");
    components.Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace haul::engine
