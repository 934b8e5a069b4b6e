/*
 * Bodies and shapes live in dense arrays that stay packed by moving the last entry into a freed
 * slot, and ids reach them through tables that follow those moves. Integrate moves the bodies and
 * leaves a BodyStep for each; the owner then places shapes with SetShape, and Collide finds pairs,
 * pushes solid shapes apart and lists new trigger contacts. Collide reads the steps by body slot,
 * so bodies must not be added or removed in between. Casts, overlaps and slides use the same boxes
 * and two lazily rebuilt grids, one for static shapes and one for those on bodies.
 */
#include "platform/physics/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace haul::physics {
namespace {

// Penetration left in place so that resting contacts stay in touch instead of jittering in and out.
constexpr float kSlop = 0.001f;

// Gives one key for a pair whichever way round it is found: serials 7 and 3, or 3 and 7, both give
// 3 in the high half and 7 in the low half. DestroyShape takes the halves apart again.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// Zeroes components along world axes. It serves for velocities and for position corrections alike,
// so a contact cannot push a body along a frozen axis.
Vec3 MaskPosition(Vec3 v, uint32_t frozen) {
    if (frozen & freeze::kPositionX) v.x = 0;
    if (frozen & freeze::kPositionY) v.y = 0;
    if (frozen & freeze::kPositionZ) v.z = 0;
    return v;
}

Vec3 MaskRotation(Vec3 w, uint32_t frozen) {
    if (frozen & freeze::kRotationX) w.x = 0;
    if (frozen & freeze::kRotationY) w.y = 0;
    if (frozen & freeze::kRotationZ) w.z = 0;
    return w;
}

// Zero stands for a body that contacts cannot move. Masses of 1e-6 or less, zero and negative ones
// included, share the value 1e6, which keeps the division finite.
float InverseMass(const BodyState& body) {
    if (body.kinematic) return 0;
    return body.mass > 1e-6f ? 1.0f / body.mass : 1e6f;
}

// Velocity kept after one step of drag: 1 / (1 + drag dt), stable for any drag.
float DragFactor(float drag, float dt) {
    // With drag 2 and dt 0.5 half the velocity is left. The factor stays above zero however large
    // the drag, where 1 - drag dt would reverse the motion once the product passes 1.
    return drag > 0 ? 1.0f / (1.0f + drag * dt) : 1.0f;
}

}  // namespace

// [SECTION] Ids

template <class I>
I World::Acquire(IdTable& table, uint32_t dense) {
    // The caller passes the array index its new entry is about to take, so the entry must be
    // pushed right after. A freed index is used again with the generation Release gave it, which
    // tells the new id from the old one.
    uint32_t index;
    if (!table.free.empty()) {
        index = table.free.back();
        table.free.pop_back();
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.push_back(IdSlot{});
    }
    table.slots[index].dense = dense;
    return I{index, table.slots[index].generation};
}

template <class I>
void World::Release(IdTable& table, I id) {
    IdSlot& slot = table.slots[id.index];
    slot.dense = kNone;
    // The counter skips 0 when it wraps, so a released slot does not come back with generation 0.
    if (++slot.generation == 0) slot.generation = 1;
    table.free.push_back(id.index);
}

// [SECTION] Bodies and shapes

BodyId World::CreateBody(void* user) {
    // Taken before the push, when the size is still the index the new body will get.
    const auto dense = static_cast<uint32_t>(_bodies.size());
    const BodyId id = Acquire<BodyId>(_bodyIds, dense);
    _bodies.push_back(BodyEntry{id, user, BodyState{}});
    _bodiesChanged = true;
    return id;
}

void World::DestroyBody(BodyId id) {
    const uint32_t slot = Resolve(_bodyIds, id);
    if (slot == kNone) return;
    // The last body fills the gap and its id is pointed at the new slot: with three bodies,
    // destroying slot 0 moves slot 2 there. Destroying the last one skips this, as it would move
    // an entry onto itself. The bodySlot held by shapes is not corrected here; SetShape resolves
    // it again.
    if (slot + 1 != _bodies.size()) {
        _bodies[slot] = std::move(_bodies.back());
        _bodyIds.slots[_bodies[slot].id.index].dense = slot;
    }
    _bodies.pop_back();
    Release(_bodyIds, id);
    _bodiesChanged = true;
}

void* World::UserOf(BodyId id) const {
    const uint32_t slot = Resolve(_bodyIds, id);
    return slot == kNone ? nullptr : _bodies[slot].user;
}

ShapeId World::CreateShape(void* user) {
    const auto dense = static_cast<uint32_t>(_shapes.size());
    const ShapeId id = Acquire<ShapeId>(_shapeIds, dense);
    // Serials skip 0 on wrapping. Unlike slots they stay with a shape when entries move, so
    // trigger keys, result order and tie-breaks are built on them.
    if (_nextSerial == 0) _nextSerial = 1;
    ShapeEntry entry;
    entry.id = id;
    entry.user = user;
    entry.serial = _nextSerial++;
    _shapes.push_back(entry);
    _boxes.push_back(Aabb{});
    // Code that makes a shape sets its size afterwards: the owner places it before the next query or step.
    _unplaced.push_back(id);
    _static.dirty = _moving.dirty = true;
    _movingSlotsStale = true;
    return id;
}

void World::DestroyShape(ShapeId id) {
    const uint32_t slot = Resolve(_shapeIds, id);
    if (slot == kNone) return;
    // Read before the swap below overwrites this entry; the contact cleanup at the end still needs
    // it.
    const uint32_t serial = _shapes[slot].serial;
    if (slot + 1 != _shapes.size()) {
        // _shapes and _boxes share their indices, so both must make the same move.
        _shapes[slot] = _shapes.back();
        _boxes[slot] = _boxes.back();
        _shapeIds.slots[_shapes[slot].id.index].dense = slot;
    }
    _shapes.pop_back();
    _boxes.pop_back();
    Release(_shapeIds, id);
    std::erase(_unplaced, id);
    _static.dirty = _moving.dirty = true;  // slots moved
    _movingSlotsStale = true;
    // It leaves its contacts at once: coming back later is a new start.
    std::erase_if(_touching, [serial](uint64_t key) {
        // The serial may sit in either half of the key. Erasing keeps the rest in order, which
        // UpdateTriggerContacts relies on when it walks the sorted list.
        return uint32_t(key >> 32) == serial || uint32_t(key) == serial;
    });
}

void* World::UserOf(ShapeId id) const {
    const uint32_t slot = Resolve(_shapeIds, id);
    return slot == kNone ? nullptr : _shapes[slot].user;
}

void World::SetShape(ShapeId id, const WorldShape& shape, BodyId body, uint32_t layerBit, bool trigger) {
    const uint32_t slot = Resolve(_shapeIds, id);
    if (slot == kNone) return;
    ShapeEntry& e = _shapes[slot];
    e.shape = shape;
    const Aabb box = BoundsOf(shape);
    // A body id that does not resolve makes the shape static, just as a null one does.
    const uint32_t bodySlot = Resolve(_bodyIds, body);
    e.body = bodySlot == kNone ? BodyId{} : body;
    e.bodySlot = bodySlot;
    const bool isStatic = bodySlot == kNone;
    // Changing between static and moving takes the shape out of one grid and into the other, so
    // both are rebuilt. Otherwise only a changed box matters, and only to the shape's own grid;
    // layer, trigger flag and exact geometry are read from the entry during a search. The
    // comparison needs the old e.box, hence the assignments come after it.
    if (isStatic != e.isStatic) {
        _static.dirty = _moving.dirty = true;
        _movingSlotsStale = true;
    } else if (!(box == e.box)) {
        (isStatic ? _static : _moving).dirty = true;
    }
    e.isStatic = isStatic;
    e.box = box;
    _boxes[slot] = box;
    e.layerBit = layerBit;
    e.trigger = trigger;
}

void World::Clear() {
    // Generations start over with the tables, so ids from before must be dropped by their holders.
    // Serials are not reset and keep counting.
    _bodyIds = IdTable{};
    _shapeIds = IdTable{};
    _bodies.clear();
    _bodySteps.clear();
    _shapes.clear();
    _boxes.clear();
    for (GridSet* set : {&_static, &_moving}) {
        set->grid.Clear();
        set->boxes.clear();
        set->slots.clear();
        set->dirty = true;
    }
    _unplaced.clear();
    _bodiesChanged = false;
    _movingSlots.clear();
    _movingSlotsStale = true;
    _triggerPairs.clear();
    _solidPairs.clear();
    _touching.clear();
    _touchingNext.clear();
    _begins.clear();
}

// [SECTION] Stepping

void World::Integrate(float dt) {
    // Steps share the bodies' indices. Assigning fresh ones also drops the corrections of the
    // previous step.
    _bodySteps.assign(_bodies.size(), BodyStep{});
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyState& b = _bodies[i].state;
        const Vec3 p = b.position;
        const Quat q = b.rotation;
        Vec3 p1 = p;
        Quat q1 = q;
        BodyStep& s = _bodySteps[i];
        if (b.kinematic) {
            if (b.hasMovePosition) p1 = b.movePosition;
            if (b.hasMoveRotation) q1 = b.moveRotation;
            // The speed is derived from the displacement, so solid bodies in the way are pushed at
            // the rate this one really moves: 0.1 units in 0.02 s counts as 5 units/s. It needs a
            // dt above zero.
            s.motion = (p1 - p) / dt;
        } else {
            if (b.hasMovePosition) {
                p1 = b.movePosition;  // placed there for this step; its velocity stays as it was
            } else {
                // Force is scaled by mass; acceleration and gravity act alike on every mass.
                Vec3 a = b.acceleration + b.force * InverseMass(b);
                if (b.useGravity) a += Gravity;
                // Velocity is updated first and the position uses the new value: from rest, with
                // acceleration 10, dt 0.1 and no drag, velocity becomes 1 and the body moves 0.1.
                // Masking the result also clears any velocity set earlier along a frozen axis.
                b.velocity = MaskPosition((b.velocity + a * dt) * DragFactor(b.drag, dt), b.frozen);
                p1 = p + b.velocity * dt;
            }
            if (b.hasMoveRotation) {
                q1 = b.moveRotation;
            } else {
                b.angularVelocity = MaskRotation(b.angularVelocity * DragFactor(b.angularDrag, dt), b.frozen);
                // The vector's length is the turning rate and its direction the axis, so a
                // near-zero length has to be skipped before dividing by it. Multiplying on the
                // left turns about world axes, and normalizing stops rounding errors from building
                // up in the rotation.
                float speed = glm::length(b.angularVelocity);
                if (speed > 1e-9f)
                    q1 = glm::normalize(glm::angleAxis(speed * dt, b.angularVelocity / speed) * q);
            }
            // A working copy of the velocity: SolveContacts changes it over its rounds and writes
            // it back at the end.
            s.motion = b.velocity;
            s.inverseMass = InverseMass(b);
        }
        // Move requests and forces last for one step. They are cleared for kinematic bodies too,
        // which ignore the forces.
        b.hasMovePosition = b.hasMoveRotation = false;
        b.force = b.acceleration = Vec3(0);
        // The position before any contact push; SolveContacts adds its total correction to this.
        s.placed = p1;
        b.position = p1;
        b.rotation = q1;
    }
}

void World::Collide() {
    // The order matters: pair search reads the grids, solving needs the solid pairs, and triggers
    // are tested last so that they see shapes where the pushes left them. The candidate pairs
    // themselves date from before the pushes.
    PrepareQuery();
    FindCandidatePairs();
    SolveContacts();
    UpdateTriggerContacts();
}

void World::PrepareQuery() const {
    // Dirty flags stay set meanwhile, so no change is lost while the grids are idle.
    if (_pairSearch != PairSearch::Grid) return;  // the grids catch up when they are used again
    if (_static.dirty) RebuildGrid(_static, true);
    if (_moving.dirty) RebuildGrid(_moving, false);
}

// The order of visits depends on the search in use. Callers therefore test the shape's box
// themselves and sort what they find by serial.
template <class F>
void World::ForEachInBox(const Aabb& box, F&& visit) const {
    if (_pairSearch == PairSearch::Grid) {
        _static.grid.Query(box, [&](uint32_t id) { visit(_static.slots[id]); });
        _moving.grid.Query(box, [&](uint32_t id) { visit(_moving.slots[id]); });
    } else {
        for (uint32_t slot = 0; slot < _shapes.size(); ++slot)
            if (_shapes[slot].box.Overlaps(box)) visit(slot);
    }
}

// Slots of the non-static shapes in ascending order, cached until shapes are added, removed or
// change between static and moving. Moving a shape leaves the list valid.
const std::vector<uint32_t>& World::MovingSlots() const {
    if (_movingSlotsStale) {
        _movingSlots.clear();
        for (uint32_t slot = 0; slot < _shapes.size(); ++slot)
            if (!_shapes[slot].isStatic) _movingSlots.push_back(slot);
        _movingSlotsStale = false;
    }
    return _movingSlots;
}

void World::RebuildGrid(GridSet& set, bool statics) const {
    set.boxes.clear();
    set.slots.clear();
    // Grid ids are positions in these two parallel lists, not shape slots: with slots {2, 5}, grid
    // id 1 means shape slot 5. Users of the grid must translate through `slots`.
    const auto add = [&](uint32_t slot) {
        set.boxes.push_back(_shapes[slot].box);
        set.slots.push_back(slot);
    };
    if (statics) {
        for (uint32_t slot = 0; slot < _shapes.size(); ++slot)
            if (_shapes[slot].isStatic) add(slot);
    } else {
        for (uint32_t slot : MovingSlots())
            add(slot);
    }
    set.grid.Build(set.boxes);
    set.dirty = false;
}

void World::FindCandidatePairs() {
    _triggerPairs.clear();
    _solidPairs.clear();
    auto consider = [this](uint32_t a, uint32_t b) {
        const ShapeEntry& ea = _shapes[a];
        const ShapeEntry& eb = _shapes[b];
        if (ea.bodySlot == kNone && eb.bodySlot == kNone) return;  // two static shapes never touch
        if (ea.bodySlot == eb.bodySlot) return;                    // nor two parts of one body
        // Triggers accept pairs of kinematic bodies, or a kinematic body and a static shape. Solid
        // pairs need at least one non-kinematic body, since otherwise nothing could be pushed.
        if (ea.trigger || eb.trigger) {
            _triggerPairs.emplace_back(a, b);
        } else if ((ea.bodySlot != kNone && !_bodies[ea.bodySlot].state.kinematic) ||
                   (eb.bodySlot != kNone && !_bodies[eb.bodySlot].state.kinematic)) {
            _solidPairs.emplace_back(a, b);
        }
    };
    if (_pairSearch == PairSearch::Grid) {
        // Moving shapes are paired with each other here and with static ones below; static shapes
        // are not searched against each other.
        _moving.grid.ForEachOverlappingPair(
            [&](uint32_t a, uint32_t b) { consider(_moving.slots[a], _moving.slots[b]); });
        for (size_t id = 0; id < _moving.slots.size(); ++id) {
            const uint32_t slot = _moving.slots[id];
            _static.grid.Query(_moving.boxes[id],
                               [&](uint32_t other) { consider(slot, _static.slots[other]); });
        }
    } else {
        // _boxes is indexed by shape slot, so the ids need no translation here.
        ForEachOverlappingPairBruteForce(_boxes, consider);
    }
}

void World::SolveContacts() {
    // Integrate has already stored final velocities and positions, so nothing needs writing back.
    if (_solidPairs.empty()) return;
    auto velocityOf = [this](uint32_t slot) { return slot == kNone ? Vec3(0) : _bodySteps[slot].motion; };
    // Pairs are solved one after another, each seeing the pushes made so far. Resolving one
    // contact can reopen another, which further rounds reduce; at least one round runs whatever
    // the setting.
    for (int iteration = 0; iteration < std::max(1, SolverIterations); ++iteration) {
        for (const auto& [a, b] : _solidPairs) {
            const ShapeEntry& ea = _shapes[a];
            const ShapeEntry& eb = _shapes[b];
            const float wa = ea.bodySlot == kNone ? 0 : _bodySteps[ea.bodySlot].inverseMass;
            const float wb = eb.bodySlot == kNone ? 0 : _bodySteps[eb.bodySlot].inverseMass;
            if (wa + wb <= 0) continue;
            // The stored shapes stay at their placed positions during the rounds, and the
            // correction so far is added for each test.
            const Vec3 shiftA = ea.bodySlot == kNone ? Vec3(0) : _bodySteps[ea.bodySlot].correction;
            const Vec3 shiftB = eb.bodySlot == kNone ? Vec3(0) : _bodySteps[eb.bodySlot].correction;
            Contact contact;
            if (!ShapesOverlap(ea.shape.Translated(shiftA), eb.shape.Translated(shiftB), &contact)) continue;
            if (contact.depth <= kSlop) continue;
            const Vec3 n = contact.normal;  // from a towards b
            // Shares the push by inverse mass: at depth 0.041 with wa 1 and wb 3, push is 0.01, so
            // a moves back 0.01 and b moves on 0.03, leaving the slop. A static or kinematic side
            // has weight 0 and the other takes it all.
            const float push = (contact.depth - kSlop) / (wa + wb);
            if (wa > 0) {
                BodyStep& s = _bodySteps[ea.bodySlot];
                s.correction += MaskPosition(-n * push * wa, _bodies[ea.bodySlot].state.frozen);
            }
            if (wb > 0) {
                BodyStep& s = _bodySteps[eb.bodySlot];
                s.correction += MaskPosition(n * push * wb, _bodies[eb.bodySlot].state.frozen);
            }
            // Take away the approaching part of the relative velocity: no bounce, no friction.
            const float approach = glm::dot(velocityOf(eb.bodySlot) - velocityOf(ea.bodySlot), n);
            if (approach < 0) {
                const float j = -approach / (wa + wb);
                if (wa > 0) {
                    BodyStep& s = _bodySteps[ea.bodySlot];
                    s.motion = MaskPosition(s.motion - n * j * wa, _bodies[ea.bodySlot].state.frozen);
                }
                if (wb > 0) {
                    BodyStep& s = _bodySteps[eb.bodySlot];
                    s.motion = MaskPosition(s.motion + n * j * wb, _bodies[eb.bodySlot].state.frozen);
                }
            }
        }
    }
    for (size_t i = 0; i < _bodies.size(); ++i) {
        const BodyStep& s = _bodySteps[i];
        BodyState& b = _bodies[i].state;
        // Kinematic bodies keep the velocity and position they had.
        if (s.inverseMass <= 0) continue;
        b.velocity = s.motion;
        if (s.correction == Vec3(0)) continue;
        b.position = s.placed + s.correction;
    }
    // Each shape of a pushed body moves along with it, triggers and parts that touched nothing
    // included, so queries after the step agree with the body's position.
    for (uint32_t i : MovingSlots()) {
        ShapeEntry& e = _shapes[i];
        const Vec3 shift = _bodySteps[e.bodySlot].correction;
        if (shift == Vec3(0)) continue;
        e.shape = e.shape.Translated(shift);
        e.box = BoundsOf(e.shape);
        _boxes[i] = e.box;
        _moving.dirty = true;  // the grid still holds where it was before the push
    }
}

void World::UpdateTriggerContacts() {
    _touchingNext.clear();
    for (const auto& [a, b] : _triggerPairs) {
        const ShapeEntry& ea = _shapes[a];
        const ShapeEntry& eb = _shapes[b];
        if (ShapesOverlap(ea.shape, eb.shape))
            _touchingNext.push_back(Touch{PairKey(ea.serial, eb.serial), a, b});
    }
    // Sorting by key allows the single pass below and makes the order of new contacts independent
    // of the pair search.
    std::sort(_touchingNext.begin(), _touchingNext.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // Contacts in this step's list but not in the last one's started now; both lists are sorted.
    size_t old = 0;
    for (const Touch& touch : _touchingNext) {
        // With old keys {3, 8} and new keys {5, 8}, 3 is passed over, 5 is reported as a start and
        // 8 is skipped as still touching.
        while (old < _touching.size() && _touching[old] < touch.key)
            ++old;
        if (old < _touching.size() && _touching[old] == touch.key) continue;
        uint32_t a = touch.a, b = touch.b;
        const bool ta = _shapes[a].trigger, tb = _shapes[b].trigger;
        // Puts the trigger first; between two triggers the one with the lower serial goes first.
        if ((tb && !ta) || (ta == tb && _shapes[b].serial < _shapes[a].serial)) std::swap(a, b);
        _begins.push_back(TriggerBegin{_shapes[a].id, _shapes[b].id});
    }
    _touching.clear();
    for (const Touch& touch : _touchingNext)
        _touching.push_back(touch.key);
}

// [SECTION] Queries

bool World::Cast(const Vec3& origin, const Vec3& direction, float radius, float maxDistance,
                 uint32_t layerMask, CastResult& result) const {
    PrepareQuery();
    float best = kInf;
    uint32_t bestSlot = kNone;
    CastHit bestHit;
    auto visit = [&](uint32_t slot) {
        const ShapeEntry& e = _shapes[slot];
        if (!Queryable(e, layerMask)) return best;
        // Each hit shortens the reach for the shapes after it, so farther ones drop out at the box
        // test.
        const float reach = std::min(maxDistance, best);
        // Growing the box by the radius lets the swept sphere be tested as a ray. This is the
        // cheap rejection before the exact cast.
        if (RayEntersBox(e.box.Inflated(radius), origin, direction, reach) < 0) return best;
        CastHit h;
        if (!CastAgainst(e.shape, origin, direction, radius, reach, h)) return best;
        // Equal distances go to the shape made first, whatever order the search took.
        if (h.distance < best || (h.distance == best && e.serial < _shapes[bestSlot].serial)) {
            best = h.distance;
            bestSlot = slot;
            bestHit = h;
        }
        return best;
    };
    if (_pairSearch == PairSearch::Grid) {
        // The second walk starts knowing the first one's best hit and stops at it.
        _static.grid.QueryRay(origin, direction, maxDistance, radius,
                              [&](uint32_t id) { return visit(_static.slots[id]); });
        _moving.grid.QueryRay(
            origin, direction, maxDistance, radius, [&](uint32_t id) { return visit(_moving.slots[id]); },
            best);
    } else {
        for (uint32_t slot = 0; slot < _shapes.size(); ++slot)
            visit(slot);
    }
    // On a miss `result` is left as the caller passed it.
    if (bestSlot == kNone) return false;
    result.shape = _shapes[bestSlot].id;
    result.body = _shapes[bestSlot].body;
    result.hit = bestHit;
    return true;
}

std::vector<ShapeId> World::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) const {
    std::vector<ShapeId> out;
    // Writing the test as !(radius >= 0) also turns away NaN. One infinite or NaN coordinate makes
    // the sum non-finite, so a single check covers all three. Radius 0 is allowed and tests a
    // point.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z))
        return out;
    PrepareQuery();
    const WorldShape sphere = WorldShape::Sphere(center, radius);
    const Aabb box = BoundsOf(sphere);
    std::vector<uint32_t> found;
    ForEachInBox(box, [&](uint32_t slot) {
        const ShapeEntry& e = _shapes[slot];
        if (Queryable(e, layerMask) && e.box.Overlaps(box) && ShapesOverlap(sphere, e.shape))
            found.push_back(slot);
    });
    std::sort(found.begin(), found.end(),
              [this](uint32_t a, uint32_t b) { return _shapes[a].serial < _shapes[b].serial; });
    out.reserve(found.size());
    for (uint32_t slot : found)
        out.push_back(_shapes[slot].id);
    return out;
}

// Appends copies to `out` without clearing it, in order of creation, so that callers handling
// obstacles in turn get repeatable results.
void World::CollectSolidShapes(const Aabb& box, uint32_t layerMask, std::vector<WorldShape>& out,
                               BodyId except) const {
    if (!box.IsFinite()) return;
    PrepareQuery();
    std::vector<uint32_t> found;
    ForEachInBox(box, [&](uint32_t slot) {
        const ShapeEntry& e = _shapes[slot];
        // A null `except` leaves nothing out. The null test comes first because static shapes
        // carry an empty body id, which a null `except` could match.
        if (!e.trigger && (e.layerBit & layerMask) && (except.IsNull() || !(e.body == except)) &&
            e.box.Overlaps(box))
            found.push_back(slot);
    });
    std::sort(found.begin(), found.end(),
              [this](uint32_t a, uint32_t b) { return _shapes[a].serial < _shapes[b].serial; });
    for (uint32_t slot : found)
        out.push_back(_shapes[slot].shape);
}

Vec3 World::SlideMove(const WorldShape& shape, const Vec3& motion, uint32_t layerMask, bool horizontal,
                      BodyId except) const {
    const float distance = glm::length(motion);
    // Also returns for NaN, and guarantees a distance above zero, so there is at least one step to
    // divide by.
    if (!(distance > 0) || !std::isfinite(distance)) return Vec3(0);
    // Steps of at most half the shape's thickness: a step can then never carry the shape past an obstacle.
    const float thickness =
        shape.kind == ShapeKind::Box
            ? std::min(shape.halfExtents.x, std::min(shape.halfExtents.y, shape.halfExtents.z))
            : shape.radius;
    // A sphere of radius 0.5 gets steps of 0.25, so a move of 1 takes four. The floor of 0.01
    // keeps very thin shapes from needing endless steps.
    const float stepLength = std::max(0.5f * thickness, 0.01f);
    const int steps = std::min(1000, static_cast<int>(std::ceil(distance / stepLength)));
    const Aabb start = BoundsOf(shape);
    // Covers the shape's box at the start, at the end and in between, so obstacles are gathered
    // once for the whole move.
    const Aabb reach{glm::min(start.min, start.min + motion), glm::max(start.max, start.max + motion)};
    // A member buffer that is reused between calls, so two SlideMove calls on one world must not
    // overlap.
    std::vector<WorldShape>& obstacles = _slideObstacles;
    obstacles.clear();
    CollectSolidShapes(reach, layerMask, obstacles, except);
    Vec3 moved(0);
    if (obstacles.empty()) return motion;
    const Vec3 step = motion / static_cast<float>(steps);
    constexpr int kPushRounds = 4;
    for (int i = 0; i < steps; ++i) {
        moved += step;
        // Leaving one obstacle can press the shape into another, as in a corner, so the pushes
        // repeat until a round changes nothing or four are done.
        for (int round = 0; round < kPushRounds; ++round) {
            bool pushed = false;
            for (const WorldShape& obstacle : obstacles) {
                Contact contact;
                if (!ShapesOverlap(shape.Translated(moved), obstacle, &contact) || contact.depth <= 0)
                    continue;
                // The normal points from the moving shape into the obstacle.
                Vec3 push = -contact.normal * contact.depth;
                // Dropping the vertical part keeps floors and slopes from lifting the shape. A
                // purely vertical contact then gives no push and does not ask for another round.
                if (horizontal) push.y = 0;
                moved += push;
                // Compares squared lengths: pushes of up to 1e-6 units do not count as movement.
                pushed = pushed || glm::dot(push, push) > 1e-12f;
            }
            if (!pushed) break;
        }
    }
    // The displacement after pushes, not a new position. Moving diagonally into a wall loses the
    // part into the wall and keeps the part along it.
    return moved;
}

}  // namespace haul::physics
