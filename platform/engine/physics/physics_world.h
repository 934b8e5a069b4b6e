#pragma once
// The engine's physics: the RigidBody and Collider components over a physics::World, which does the work.
// The engine steps it at the fixed step: Step(dt) hands every body's transform and settings to the world,
// integrates, moves the transforms, places every collider's shape where its transform now puts it, collides,
// and moves the transforms of the bodies that contacts pushed; then DispatchContacts() calls
// OnTriggerEnter(other) on the behaviours of both objects (and of an attached body's object, when the collider
// sits on a child of it) for the trigger contacts that started.
//
// A trigger contact needs one trigger among the two colliders and a rigid body on at least one side
// (kinematic counts); two colliders of the same body never touch. A contact starts once; it starts again
// after the two have separated for a step, or after either collider left the world (disabled, deactivated,
// destroyed).
//
// OnTriggerEnter goes to enabled behaviours on active objects only, and never for a collider that has left
// the world since the step (a callback that switches a collider off or deactivates an object stops the
// contacts still waiting for it).
//
// Colliders are brought up to date with their transforms once per step, not once per query, and only those
// that moved: the world listens to the transforms of its colliders (and to those above them), so a collider
// whose transform stayed where it was costs a step nothing. Queries (Raycast, SphereCast, OverlapSphere,
// CollectSolidShapes, SlideMove) see each collider where the last step left it, or where it was when it
// entered the world since; SyncTransforms() places every collider again by hand (after a change of a
// collider's own fields, say).
// Queries take their candidates from the broadphase and hit triggers unless QueriesHitTriggers is false. A
// cast that starts inside a collider (a sphere cast: overlapping it) does not report that collider, so a ray
// from inside an object's own collider finds what lies beyond.

#include <cstdint>
#include <vector>

#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/transform.h"
#include "platform/physics/shapes.h"
#include "platform/physics/world.h"

namespace haul::engine {

class Engine;
class Collider;
class RigidBody;
class SceneObject;
class ComponentRegistry;

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the collider's attached body, if any
    Vec3 point{0};                   // on the collider's surface
    Vec3 normal{0};                  // the surface normal there
    float distance = 0;              // along the ray (for a sphere cast: to the sphere's centre at the hit)
};

using physics::PairSearch;

class PhysicsWorld final : private PlacementListener {
public:
    static constexpr uint32_t kAllLayers = physics::World::kAllLayers;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3& Gravity() { return _world.Gravity; }
    bool& QueriesHitTriggers() { return _world.QueriesHitTriggers; }
    int& SolverIterations() { return _world.SolverIterations; }

    // One fixed step of `dt` seconds: moves bodies and gathers the contacts that started during it.
    void Step(float dt);
    // Hands the contacts of the last step to OnTriggerEnter.
    void DispatchContacts();
    // Forgets everything of the scene being unloaded.
    void Clear();

    // Nearest hit within maxDistance along the ray (its direction need not be unit length).
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = Layers::kDefaultRaycastLayers) const;
    // Nearest collider that a sphere of `radius` swept along the ray touches within maxDistance.
    bool SphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                    uint32_t layerMask = Layers::kDefaultRaycastLayers) const;
    // The colliders that overlap or touch the sphere, in the order they entered the world.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers) const;
    // Appends the shapes of the solid (non-trigger) colliders on `layerMask` whose bounds overlap `box`, in
    // the order they entered the world; the colliders of `except` are left out.
    void CollectSolidShapes(const physics::Aabb& box, uint32_t layerMask,
                            std::vector<physics::WorldShape>& out, const RigidBody* except = nullptr) const;
    // Where `shape` gets to when it is moved by `motion` among the solid colliders on `layerMask`: the
    // colliders stop it at their surface and it slides along them (the move is cut into steps short enough
    // that nothing is passed through). Returns the displacement it made. `horizontal`: contacts push only
    // sideways, so a shape moving over the ground keeps its height.
    Vec3 SlideMove(const physics::WorldShape& shape, const Vec3& motion, uint32_t layerMask,
                   bool horizontal = false, const RigidBody* except = nullptr) const;

    // Places every collider again, where its transform puts it now, with its fields as they are now (Step
    // places the colliders that moved).
    void SyncTransforms() { PlaceColliders(Placing::All); }

    size_t ColliderCount() const { return _world.ShapeCount(); }
    // How many times a collider has been placed, all told.
    uint64_t ColliderPlacements() const { return _placements; }
    size_t BodyCount() const { return _world.BodyCount(); }
    // Trigger contacts touching as of the last step, and those waiting for DispatchContacts.
    size_t TouchingContactCount() const { return _world.TouchingContactCount(); }
    size_t PendingContactCount() const { return _pending.size() + _world.PendingContactCount(); }

    void SetPairSearch(PairSearch search) { _world.SetPairSearch(search); }
    PairSearch GetPairSearch() const { return _world.GetPairSearch(); }

private:
    friend class Collider;
    friend class RigidBody;

    struct PendingContact {
        Ref<Collider> first, second;
        physics::ShapeId firstShape, secondShape;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    RigidBody* FindAttachedBody(const Collider& collider) const;

    // The world's bodies from their components and transforms, and back.
    void WriteBodies();
    void ReadBodies(bool velocities);
    // Which colliders to place: those not placed yet (what a query needs), those and the ones that moved
    // (what a step needs), or all. Every one is placed when bodies came or went since the last placing.
    enum class Placing { New, Moved, All };
    // Each chosen collider's shape where its transform puts it now.
    void PlaceColliders(Placing which) const;
    void PlaceCollider(physics::ShapeId id, const Collider& collider) const;
    // The colliders on `changed` and below it are to be placed again.
    void PlacementChanged(Transform& changed) override;
    void PrepareQuery() const;
    bool Cast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit, uint32_t layerMask) const;
    bool StillTouching(const PendingContact& contact) const;
    void Deliver(const PendingContact& contact, bool firstSide);

    Engine& _engine;
    mutable physics::World _world;          // queries place new colliders first
    std::vector<RigidBody*> _bodyByObject;  // by the object's handle slot
    std::vector<PendingContact> _pending;
    mutable std::vector<Collider*> _moved;  // to be placed again: their transforms changed
    std::vector<Transform*> _walk;          // PlacementChanged's, kept for its capacity
    mutable uint64_t _placements = 0;
};

// Registers RigidBody, SphereCollider, BoxCollider and CapsuleCollider; RegisterEngineTypes calls it.
void RegisterPhysicsTypes(ComponentRegistry& components);

}  // namespace haul::engine
