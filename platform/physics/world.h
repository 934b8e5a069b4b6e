#pragma once
// The physics world: bodies, collision shapes, trigger contacts and casts, stepped at a fixed step. It knows
// nothing of objects or components: its owner (the engine) creates a body or a shape for each component,
// keeps their placement up to date and moves what rides on them. Bodies and shapes are named by ids (slot
// index + generation): an id of a destroyed body or shape reads as invalid, never as another one.
//
// A step comes in two halves so that the owner can move the shapes that ride on bodies in between:
//   1. the owner writes each body's state (pose, parameters, pending moves and forces), then Integrate(dt)
//      moves the bodies by velocity, forces and gravity, or where they were told to go;
//   2. the owner places every shape (SetShape, from the bodies' new poses), then Collide() finds the pairs
//      through the broadphase, pushes dynamic bodies out of what they hit (their states' positions and
//      velocities change) and records the trigger contacts that started. Nothing is called back inside a
//      step: the new contacts wait in TakeTriggerBegins().
//
// A trigger contact needs one trigger among the two shapes and a body on at least one side (kinematic counts);
// two shapes of the same body never touch. A contact starts once; it starts again after the two have
// separated for a step, or after either shape was destroyed and made anew.
//
// Queries read the shapes where the owner last placed them, take their candidates from the broadphase and hit
// triggers unless QueriesHitTriggers is false. A cast that starts inside a shape (a sphere cast: overlapping
// it) does not report that shape, so a ray from inside an object's own shape finds what lies beyond.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/broadphase.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/shapes.h"

namespace haul::physics {

// An id into the world's tables: index + generation, the generation 0 never names anything.
template <class Tag>
struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(Id, Id) = default;
};
using BodyId = Id<struct BodyTag>;
using ShapeId = Id<struct ShapeTag>;

// Axes a body's simulation leaves alone (velocity, forces, gravity, contact pushes), as bits.
namespace freeze {
inline constexpr uint32_t kPositionX = 2, kPositionY = 4, kPositionZ = 8;
inline constexpr uint32_t kRotationX = 16, kRotationY = 32, kRotationZ = 64;
}  // namespace freeze

// A body as its owner describes it before a step, and as the step leaves it.
struct BodyState {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 velocity{0};
    Vec3 angularVelocity{0};  // radians per second about each world axis
    float mass = 1;           // at or below zero: a very small mass
    float drag = 0;           // share of the velocity lost per second
    float angularDrag = 0.05f;
    uint32_t frozen = 0;  // freeze:: bits
    bool kinematic = false;
    bool useGravity = true;
    // For the next step; Integrate consumes them.
    bool hasMovePosition = false, hasMoveRotation = false;
    Vec3 movePosition{0};
    Quat moveRotation{1, 0, 0, 0};
    Vec3 force{0}, acceleration{0};
};

// How Collide finds candidate pairs; the brute-force search is the reference for tests and benchmarks.
enum class PairSearch { Grid, BruteForce };

struct CastResult {
    ShapeId shape;
    BodyId body;  // the shape's body, if any
    CastHit hit;
};

// A trigger contact that started in the last step: the trigger's side first; between two triggers (or two
// solids), the older shape.
struct TriggerBegin {
    ShapeId first, second;
};

class World {
public:
    static constexpr uint32_t kAllLayers = ~0u;

    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Vec3 Gravity{0, -9.81f, 0};
    bool QueriesHitTriggers = true;
    int SolverIterations = 4;

    // [SECTION] Bodies and shapes. `user` is the owner's, handed back by UserOf.
    BodyId CreateBody(void* user);
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const { return Resolve(_bodyIds, id) != kNone; }
    BodyState& State(BodyId id) { return _bodies[Resolve(_bodyIds, id)].state; }
    void* UserOf(BodyId id) const;

    ShapeId CreateShape(void* user);
    void DestroyShape(ShapeId id);
    bool IsValid(ShapeId id) const { return Resolve(_shapeIds, id) != kNone; }
    void* UserOf(ShapeId id) const;
    // Where the shape is now, the body it moves with (none: static), its layer bit and whether it is a trigger.
    void SetShape(ShapeId id, const WorldShape& shape, BodyId body, uint32_t layerBit, bool trigger);
    // The shapes created since they were last placed, and whether bodies came or went since (then every
    // shape's body may have changed): what the owner places before a query.
    const std::vector<ShapeId>& UnplacedShapes() const { return _unplaced; }
    bool BodiesChanged() const { return _bodiesChanged; }
    // The owner has placed them (all of them, when bodies had changed).
    void ShapesPlaced() {
        _unplaced.clear();
        _bodiesChanged = false;
    }
    // Every shape, in table order, with its owner's pointer.
    template <class F>
    void ForEachShape(F&& visit) const {
        for (const ShapeEntry& e : _shapes)
            visit(e.id, e.user);
    }
    // Every body, in table order.
    template <class F>
    void ForEachBody(F&& visit) {
        for (BodyEntry& e : _bodies)
            visit(e.id, e.user, e.state);
    }

    // [SECTION] Stepping
    void Integrate(float dt);
    void Collide();
    // The trigger contacts that started in the steps since the last call.
    std::vector<TriggerBegin> TakeTriggerBegins() { return std::exchange(_begins, {}); }
    // Whether the two shapes of a contact are both still there (not destroyed or made anew since).
    bool StillThere(const TriggerBegin& contact) const {
        return IsValid(contact.first) && IsValid(contact.second);
    }
    // Forgets everything.
    void Clear();

    // [SECTION] Queries
    // Nearest hit within maxDistance along the unit `direction` (a sphere of `radius` swept along it when
    // radius > 0).
    bool Cast(const Vec3& origin, const Vec3& direction, float radius, float maxDistance, uint32_t layerMask,
              CastResult& result) const;
    // The shapes that overlap or touch the sphere, oldest first.
    std::vector<ShapeId> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers) const;
    // Appends the solid (non-trigger) shapes on `layerMask` whose bounds overlap `box`, oldest first; those of
    // `except` are left out.
    void CollectSolidShapes(const Aabb& box, uint32_t layerMask, std::vector<WorldShape>& out,
                            BodyId except = {}) const;
    // Where `shape` gets to when it is moved by `motion` among the solid shapes on `layerMask`: they stop it at
    // their surface and it slides along them (the move is cut into steps short enough that nothing is passed
    // through). Returns the displacement it made. `horizontal`: contacts push only sideways.
    Vec3 SlideMove(const WorldShape& shape, const Vec3& motion, uint32_t layerMask, bool horizontal = false,
                   BodyId except = {}) const;

    size_t ShapeCount() const { return _shapes.size(); }
    size_t BodyCount() const { return _bodies.size(); }
    // Trigger contacts touching as of the last step, and those not yet taken.
    size_t TouchingContactCount() const { return _touching.size(); }
    size_t PendingContactCount() const { return _begins.size(); }

    void SetPairSearch(PairSearch search) { _pairSearch = search; }
    PairSearch GetPairSearch() const { return _pairSearch; }

private:
    static constexpr uint32_t kNone = ~0u;

    // Ids to dense slots: a slot table with generations and a free list, as the engine's handles.
    struct IdSlot {
        uint32_t dense = kNone;
        uint32_t generation = 1;
    };
    struct IdTable {
        std::vector<IdSlot> slots;
        std::vector<uint32_t> free;
    };
    template <class I>
    static I Acquire(IdTable& table, uint32_t dense);
    template <class I>
    static uint32_t Resolve(const IdTable& table, I id) {
        if (id.index >= table.slots.size() || table.slots[id.index].generation != id.generation) return kNone;
        return table.slots[id.index].dense;
    }
    template <class I>
    static void Release(IdTable& table, I id);

    struct BodyEntry {
        BodyId id;
        void* user = nullptr;
        BodyState state;
    };
    struct ShapeEntry {
        ShapeId id;
        void* user = nullptr;
        uint32_t serial = 0;  // grows with each shape made: the older of two is the smaller
        WorldShape shape;
        Aabb box;
        BodyId body;
        uint32_t bodySlot = kNone;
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

    // Shapes without a body never touch each other, so they live in a grid of their own that is rebuilt only
    // when one of them changes; the shapes of bodies are in a second grid, rebuilt when any of them moved.
    // Pairs are the moving grid's own pairs plus each moving shape's query of the static grid.
    struct GridSet {
        SpatialHashGrid grid;
        std::vector<Aabb> boxes;      // by grid id
        std::vector<uint32_t> slots;  // shape slot of each grid id
        bool dirty = true;
    };

    // The grids rebuilt where shapes came, went or moved.
    void PrepareQuery() const;
    // The slots of the shapes that have a body, made again when shapes came, went or got or lost a body: a
    // step's work with the moving shapes never walks the static ones.
    const std::vector<uint32_t>& MovingSlots() const;
    void RebuildGrid(GridSet& set, bool statics) const;
    template <class F>
    void ForEachInBox(const Aabb& box, F&& visit) const;
    void FindCandidatePairs();
    void SolveContacts();
    void UpdateTriggerContacts();
    bool Queryable(const ShapeEntry& entry, uint32_t layerMask) const {
        return (entry.layerBit & layerMask) && (QueriesHitTriggers || !entry.trigger);
    }

    PairSearch _pairSearch = PairSearch::Grid;
    IdTable _bodyIds, _shapeIds;
    std::vector<BodyEntry> _bodies;
    std::vector<BodyStep> _bodySteps;  // per body, during a step
    std::vector<ShapeEntry> _shapes;
    std::vector<ShapeId> _unplaced;
    bool _bodiesChanged = false;
    std::vector<Aabb> _boxes;  // by shape slot, for the brute-force search
    mutable GridSet _static, _moving;
    mutable std::vector<uint32_t> _movingSlots;
    mutable bool _movingSlotsStale = true;
    std::vector<std::pair<uint32_t, uint32_t>> _triggerPairs;  // candidates of this step, by shape slot
    std::vector<std::pair<uint32_t, uint32_t>> _solidPairs;
    std::vector<uint64_t> _touching;  // trigger contacts of the last step, by serial pair, sorted
    struct Touch {
        uint64_t key;
        uint32_t a, b;  // shape slots
    };
    std::vector<Touch> _touchingNext;
    std::vector<TriggerBegin> _begins;
    mutable std::vector<WorldShape> _slideObstacles;  // SlideMove's, kept for their capacity
    uint32_t _nextSerial = 1;
};

}  // namespace haul::physics
