#pragma once
// The physics world: rigid bodies, colliders, trigger contacts and casts, stepped at the fixed step.
//
// Each fixed step the frame loop calls Step(dt), then DispatchContacts(). Step integrates the bodies (writing
// their transforms), brings every collider's world shape up to date, finds the overlapping pairs through the
// broadphase, pushes dynamic bodies out of what they hit, and records the trigger contacts that started.
// Nothing user-visible runs inside Step: the contacts are handed out afterwards by DispatchContacts, which
// calls OnTriggerEnter(other) on the behaviours of both objects (and of an attached body's object, when the
// collider sits on a child of it).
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
// Colliders are brought up to date with their transforms once per step, not once per query: queries
// (Raycast, SphereCast, OverlapSphere, CollectSolidShapes, SlideMove) see each collider where the last step
// left it, or where it was when it entered the world since; SyncTransforms() brings them up to date by hand.
// Queries take their candidates from the broadphase and hit triggers unless QueriesHitTriggers is false. A
// cast that starts inside a collider (a sphere cast: overlapping it) does not report that collider, so a ray
// from inside an object's own collider finds what lies beyond.

#include <cstdint>
#include <vector>

#include "platform/engine/layers.h"
#include "platform/engine/math.h"
#include "platform/engine/physics_broadphase.h"
#include "platform/engine/physics_shapes.h"
#include "platform/engine/ref.h"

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

// How Step finds candidate pairs; the brute-force search is the reference for tests and benchmarks.
enum class PairSearch { Grid, BruteForce };

class PhysicsWorld {
public:
    static constexpr uint32_t kAllLayers = ~0u;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 Gravity{0, -9.81f, 0};
    bool QueriesHitTriggers = true;
    int SolverIterations = 4;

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
    void CollectSolidShapes(const Aabb& box, uint32_t layerMask, std::vector<WorldShape>& out,
                            const RigidBody* except = nullptr) const;
    // Where `shape` gets to when it is moved by `motion` among the solid colliders on `layerMask`: the
    // colliders stop it at their surface and it slides along them (the move is cut into steps short enough
    // that nothing is passed through). Returns the displacement it made. `horizontal`: contacts push only
    // sideways, so a shape moving over the ground keeps its height.
    Vec3 SlideMove(const WorldShape& shape, const Vec3& motion, uint32_t layerMask, bool horizontal = false,
                   const RigidBody* except = nullptr) const;

    // Brings every collider up to date with its transform now (Step does it at each step).
    void SyncTransforms() { SyncColliders(); }

    size_t ColliderCount() const { return _colliders.size(); }
    size_t BodyCount() const { return _bodies.size(); }
    // Trigger contacts touching as of the last step, and those waiting for DispatchContacts.
    size_t TouchingContactCount() const { return _touching.size(); }
    size_t PendingContactCount() const { return _pending.size(); }

    void SetPairSearch(PairSearch search) { _pairSearch = search; }
    PairSearch GetPairSearch() const { return _pairSearch; }

private:
    friend class Collider;
    friend class RigidBody;

    static constexpr uint32_t kNoBody = ~0u;

    struct ColliderEntry {
        Collider* collider = nullptr;
        uint32_t serial = 0;
        WorldShape shape;
        Aabb box;
        RigidBody* body = nullptr;
        uint32_t bodySlot = kNoBody;
        uint32_t layerBit = 0;
        bool trigger = false;
        bool isStatic = true;  // no body: in the static grid
    };
    struct BodyStep {
        Vec3 placed{0};         // position after integration
        Vec3 correction{0};     // contact pushes of this step
        Vec3 motion{0};         // velocity this step (of a kinematic body: how far it was carried)
        float inverseMass = 0;  // 0 for kinematic bodies
    };
    struct PendingContact {
        Ref<Collider> first, second;
        uint32_t firstSerial, secondSerial;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    RigidBody* FindAttachedBody(const Collider& collider) const;

    void IntegrateBodies(float dt);
    // Brings the colliders' shapes, bodies and flags up to date with the scene, and the grid with them.
    void SyncColliders() const;
    void SyncEntry(ColliderEntry& entry) const;
    // What a query needs before it reads the colliders: the grids rebuilt where colliders came or went, and
    // every entry refreshed when bodies came or went (their colliders change owners).
    void PrepareQuery() const;
    template <class F>
    void ForEachInBox(const Aabb& box, F&& visit) const;
    void FindCandidatePairs();
    void SolveContacts();
    void UpdateTriggerContacts();
    void Detach();

    bool Cast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit, uint32_t layerMask) const;
    bool Queryable(const ColliderEntry& entry, uint32_t layerMask) const {
        return (entry.layerBit & layerMask) && (QueriesHitTriggers || !entry.trigger);
    }
    bool StillTouching(const PendingContact& contact) const;
    void Deliver(const PendingContact& contact, bool firstSide);

    [[maybe_unused]] Engine& _engine;
    PairSearch _pairSearch = PairSearch::Grid;
    std::vector<RigidBody*> _bodies;
    std::vector<RigidBody*> _bodyByObject;  // by the object's handle slot
    std::vector<BodyStep> _bodySteps;       // per body, during Step
    mutable std::vector<ColliderEntry> _colliders;
    mutable bool _bodiesChanged = false;       // since the last sync
    mutable std::vector<Collider*> _unsynced;  // entered the world since the last sync
    // Colliders without a body never touch each other, so they live in a grid of their own that is rebuilt
    // only when one of them changes; the colliders of bodies are in a second grid, rebuilt when any of them
    // moved. Pairs are the moving grid's own pairs plus each moving collider's query of the static grid.
    struct GridSet {
        SpatialHashGrid grid;
        std::vector<Aabb> boxes;      // by grid id
        std::vector<uint32_t> slots;  // collider slot of each grid id
        bool dirty = true;
    };
    void RebuildGrid(GridSet& set, bool statics) const;
    mutable std::vector<Aabb> _boxes;  // by collider slot, for the brute-force search
    mutable GridSet _static, _moving;
    std::vector<std::pair<uint32_t, uint32_t>> _triggerPairs;  // candidates of this step, by collider slot
    std::vector<std::pair<uint32_t, uint32_t>> _solidPairs;
    std::vector<uint64_t> _touching;  // trigger contacts of the last step, by serial pair, sorted
    struct Touch {
        uint64_t key;
        uint32_t a, b;  // collider slots
    };
    std::vector<Touch> _touchingNext;
    std::vector<PendingContact> _pending;
    uint32_t _nextSerial = 1;
};

// Registers RigidBody, SphereCollider, BoxCollider and CapsuleCollider; RegisterEngineTypes calls it.
void RegisterPhysicsTypes(ComponentRegistry& components);

}  // namespace haul::engine
