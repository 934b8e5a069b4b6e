/*
 * Keeps the colliders and bodies of a scene, steps them, and answers ray, sphere and slide queries
 * from the same cached entries. Step integrates bodies, refreshes collider shapes, finds pairs,
 * pushes solids apart and then records new trigger contacts, whose callbacks wait in _pending
 * until DispatchContacts runs. The phases hand their results on through _bodySteps, _colliders and
 * the pair lists, all indexed by slot, so their order matters and slots must not shift between
 * them. Queries first bring newly added colliders up to date, or all of them when the set of
 * bodies has changed.
 */
#include "platform/engine/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/rigid_body.h"
#include "platform/engine/scene_object.h"

// 126 is the sum of the six freeze bits, 2 + 4 + 8 + 16 + 32 + 64, the same as FreezeAll.
HAUL_ENUM_FLAGS(haul::engine::RigidbodyConstraints, 126);

namespace haul::engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Penetration left in place so that resting contacts stay in touch instead of jittering in and out.
constexpr float kSlop = 0.001f;

// The smaller serial goes into the high half, so a pair has one key in either order: (7, 3) and
// (3, 7) both give 3 << 32 | 7. Removing a collider takes the halves apart again to find its
// contacts.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// Zeroes the components on frozen world axes. Used for velocities and contact pushes, not for
// positions themselves.
Vec3 MaskPosition(Vec3 v, RigidbodyConstraints c) {
    if (HasAny(c, RigidbodyConstraints::FreezePositionX)) v.x = 0;
    if (HasAny(c, RigidbodyConstraints::FreezePositionY)) v.y = 0;
    if (HasAny(c, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
    return v;
}

Vec3 MaskRotation(Vec3 w, RigidbodyConstraints c) {
    if (HasAny(c, RigidbodyConstraints::FreezeRotationX)) w.x = 0;
    if (HasAny(c, RigidbodyConstraints::FreezeRotationY)) w.y = 0;
    if (HasAny(c, RigidbodyConstraints::FreezeRotationZ)) w.z = 0;
    return w;
}

// Zero means that contacts can't move the body, which is how the solver sees kinematic ones. A
// Mass of 4 gives 0.25; tiny, zero and negative values all give 1e6.
float InverseMass(const RigidBody& body) {
    if (body.IsKinematic()) return 0;
    return body.Mass > 1e-6f ? 1.0f / body.Mass : 1e6f;
}

// Velocity kept after one step of drag: 1 / (1 + drag dt), stable for any drag.
float DragFactor(float drag, float dt) {
    // Drag 1 at dt 0.02 keeps 1 / 1.02, about 98% of the velocity. The factor can't go below zero,
    // so strong drag never reverses the motion.
    return drag > 0 ? 1.0f / (1.0f + drag * dt) : 1.0f;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {}

PhysicsWorld::~PhysicsWorld() {
    Detach();
}

// Clears the back pointers of all members, so a body destroyed after this world skips its Remove
// call instead of reaching into a world that is gone.
void PhysicsWorld::Detach() {
    for (ColliderEntry& e : _colliders)
        e.collider->_world = nullptr;
    for (RigidBody* b : _bodies)
        b->_world = nullptr;
    _colliders.clear();
    _bodies.clear();
    _bodyByObject.clear();
}

void PhysicsWorld::Clear() {
    // The serial counter is not reset here, so colliders added after a clear don't start again
    // from the old serials.
    Detach();
    _bodySteps.clear();
    _boxes.clear();
    for (GridSet* set : {&_static, &_moving}) {
        set->grid.Clear();
        set->boxes.clear();
        set->slots.clear();
        set->dirty = true;
    }
    _unsynced.clear();
    _bodiesChanged = false;
    _triggerPairs.clear();
    _solidPairs.clear();
    _touching.clear();
    _touchingNext.clear();
    _pending.clear();
}

// --- membership
// ------------------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    if (collider._world) return;
    collider._world = this;
    collider._slot = static_cast<uint32_t>(_colliders.size());
    // Zero is skipped when the counter wraps round. A collider gets a new serial each time it
    // joins, which is how a return is told from an unbroken stay.
    if (_nextSerial == 0) _nextSerial = 1;
    collider._serial = _nextSerial++;
    ColliderEntry entry;
    entry.collider = &collider;
    entry.serial = collider._serial;
    _colliders.push_back(entry);
    // Code that adds a collider sets its size afterwards: the next query or step reads it.
    _unsynced.push_back(&collider);
    _static.dirty = _moving.dirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider._world != this) return;
    const uint32_t slot = collider._slot;
    const uint32_t serial = collider._serial;
    // The last entry fills the hole to keep the array dense. With five entries, removing slot 1
    // moves slot 4 there, and that collider's _slot must follow or later lookups would reach the
    // wrong entry.
    if (slot + 1 != _colliders.size()) {
        _colliders[slot] = _colliders.back();
        _colliders[slot].collider->_slot = slot;
    }
    _colliders.pop_back();
    collider._world = nullptr;
    // PrepareQuery follows these pointers, so a removed collider must not stay listed.
    std::erase(_unsynced, &collider);
    _static.dirty = _moving.dirty = true;  // slots moved
    // It leaves its contacts at once: coming back later is a new start.
    std::erase_if(_touching, [serial](uint64_t key) {
        return uint32_t(key >> 32) == serial || uint32_t(key) == serial;
    });
}

void PhysicsWorld::Add(RigidBody& body) {
    if (body._world) return;
    body._world = this;
    body._slot = static_cast<uint32_t>(_bodies.size());
    _bodies.push_back(&body);
    // Collider entries cache their body and its slot. A new body may take over colliders below it,
    // so the next query has to sync them all.
    _bodiesChanged = true;
    const uint32_t index = body.object().Handle().index;
    // The table is indexed by the object's handle index and grows as needed. The first body on an
    // object holds the entry; a second one doesn't displace it.
    if (index >= _bodyByObject.size()) _bodyByObject.resize(index + 1, nullptr);
    if (!_bodyByObject[index]) _bodyByObject[index] = &body;
}

void PhysicsWorld::Remove(RigidBody& body) {
    if (body._world != this) return;
    const uint32_t slot = body._slot;
    if (slot + 1 != _bodies.size()) {
        _bodies[slot] = _bodies.back();
        _bodies[slot]->_slot = slot;
    }
    _bodies.pop_back();
    body._world = nullptr;
    _bodiesChanged = true;
    const uint32_t index = body.object().Handle().index;
    // If this body held its object's entry, another body still on that object takes it over, so
    // the colliders there keep a body to attach to.
    if (index < _bodyByObject.size() && _bodyByObject[index] == &body) {
        _bodyByObject[index] = nullptr;
        for (RigidBody* other : _bodies)
            if (&other->object() == &body.object()) {
                _bodyByObject[index] = other;
                break;
            }
    }
}

// Walks from the collider's own object up to the root, and the nearest body in this world wins.
// The object is compared as well as the index, so an entry made for a different object under the
// same index isn't accepted. Null means the collider is static.
RigidBody* PhysicsWorld::FindAttachedBody(const Collider& collider) const {
    if (_bodies.empty()) return nullptr;
    for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
        const SceneObject& object = t->object();
        const uint32_t index = object.Handle().index;
        if (index < _bodyByObject.size()) {
            RigidBody* body = _bodyByObject[index];
            if (body && &body->object() == &object) return body;
        }
    }
    return nullptr;
}

// --- stepping
// --------------------------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // Written as a negated test so that NaN is turned away too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    IntegrateBodies(dt);
    SyncColliders();
    FindCandidatePairs();
    SolveContacts();
    // Runs after the solver so that triggers are tested against the corrected shapes. It only
    // queues contacts; no callback runs inside a step.
    UpdateTriggerContacts();
}

void PhysicsWorld::IntegrateBodies(float dt) {
    // One record per body at the same index as in _bodies, which is what lets the solver reach it
    // through a collider's bodySlot.
    _bodySteps.assign(_bodies.size(), BodyStep{});
    for (size_t i = 0; i < _bodies.size(); ++i) {
        RigidBody& b = *_bodies[i];
        Transform& t = b.transform();
        // The transform is the truth: whatever moved it since the last step moved the body.
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        Vec3 p1 = p;
        Quat q1 = q;
        BodyStep& s = _bodySteps[i];
        if (b._isKinematic) {
            if (b._hasMovePosition) p1 = b._movePosition;
            if (b._hasMoveRotation) q1 = b._moveRotation;
            // The speed a kinematic body is carried at: 0.1 moved in 0.02 gives 5. The solver
            // reads it, so a carried body passes its motion on to what it meets.
            s.motion = (p1 - p) / dt;
        } else {
            if (b._hasMovePosition) {
                p1 = b._movePosition;  // placed there for this step; its velocity stays as it was
            } else {
                // The velocity is updated first and the new value moves the body. From rest, with
                // a total acceleration of -10, dt 0.02 and no drag, the velocity becomes -0.2 and
                // the position changes by -0.004. Masking the velocity keeps the frozen axes still
                // in p1 as well.
                Vec3 a = b._accumulatedAcceleration + b._accumulatedForce * InverseMass(b);
                if (b.UseGravity) a += Gravity;
                b._velocity = MaskPosition((b._velocity + a * dt) * DragFactor(b.Drag, dt), b.Constraints);
                p1 = p + b._velocity * dt;
            }
            if (b._hasMoveRotation) {
                q1 = b._moveRotation;
            } else {
                b._angularVelocity =
                    MaskRotation(b._angularVelocity * DragFactor(b.AngularDrag, dt), b.Constraints);
                float speed = glm::length(b._angularVelocity);
                // A spin near zero has no usable axis to divide out, so the rotation is left
                // alone. The turn multiplies from the left because the angular velocity is about
                // world axes.
                if (speed > 1e-9f)
                    q1 = glm::normalize(glm::angleAxis(speed * dt, b._angularVelocity / speed) * q);
            }
            s.motion = b._velocity;
            s.inverseMass = InverseMass(b);
        }
        // Moves and forces last for one step and are cleared on every path. Forces pending on a
        // body that was placed by MovePosition are therefore dropped, not saved for the next step.
        b._hasMovePosition = b._hasMoveRotation = false;
        b._accumulatedForce = b._accumulatedAcceleration = Vec3(0);
        // The place before contact pushes; SolveContacts adds its correction to it.
        s.placed = p1;
        // Written only when changed, so resting bodies leave their transforms exactly as they were.
        if (p1 != p) t.SetPosition(p1);
        if (q1 != q) t.SetRotation(q1);
    }
}

// Recomputes one entry from its collider. Switching between static and moving dirties both grids,
// since the collider leaves one and joins the other; a changed box dirties just the grid it is in.
void PhysicsWorld::SyncEntry(ColliderEntry& e) const {
    const Collider& c = *e.collider;
    e.shape = c.ComputeWorldShape();
    const Aabb box = BoundsOf(e.shape);
    e.body = FindAttachedBody(c);
    e.bodySlot = e.body ? e.body->_slot : kNoBody;
    const bool isStatic = e.body == nullptr;
    if (isStatic != e.isStatic) {
        _static.dirty = _moving.dirty = true;
    } else if (!(box == e.box)) {
        (isStatic ? _static : _moving).dirty = true;
    }
    e.isStatic = isStatic;
    e.box = box;
    const int layer = c.object().Layer();
    // Layer 3 gives 8. A layer out of range gives no bit at all, so no mask can match it.
    e.layerBit = layer >= 0 && layer < Layers::kCount ? 1u << layer : 0u;
    e.trigger = c.IsTrigger;
}

// Refreshes every entry, since bodies or transforms may have moved any of them. Const because it
// changes cached state only, which lets queries call it.
void PhysicsWorld::SyncColliders() const {
    _boxes.resize(_colliders.size());
    for (size_t i = 0; i < _colliders.size(); ++i) {
        SyncEntry(_colliders[i]);
        _boxes[i] = _colliders[i].box;
    }
    _bodiesChanged = false;
    _unsynced.clear();
    if (_pairSearch != PairSearch::Grid) return;  // the grids catch up when they are used again
    if (_static.dirty) RebuildGrid(_static, true);
    if (_moving.dirty) RebuildGrid(_moving, false);
}

// A changed set of bodies can alter which body any collider belongs to, so it forces a full sync.
// Otherwise just the listed colliders are read again, and the rest answer as they stood at their
// last sync.
void PhysicsWorld::PrepareQuery() const {
    if (_bodiesChanged) {
        SyncColliders();
        return;
    }
    for (Collider* c : _unsynced) {
        SyncEntry(_colliders[c->_slot]);
        // _boxes keeps the length of the last full sync, so a collider added since then may lie
        // past its end. The next SyncColliders resizes it.
        if (c->_slot < _boxes.size()) _boxes[c->_slot] = _colliders[c->_slot].box;
    }
    _unsynced.clear();
    if (_pairSearch != PairSearch::Grid) return;
    if (_static.dirty) RebuildGrid(_static, true);
    if (_moving.dirty) RebuildGrid(_moving, false);
}

// PrepareQuery must have run first. The visiting order depends on the search in use, so callers
// test the box again and sort what they find by serial.
template <class F>
void PhysicsWorld::ForEachInBox(const Aabb& box, F&& visit) const {
    if (_pairSearch == PairSearch::Grid) {
        _static.grid.Query(box, [&](uint32_t id) { visit(_static.slots[id]); });
        _moving.grid.Query(box, [&](uint32_t id) { visit(_moving.slots[id]); });
    } else {
        for (uint32_t slot = 0; slot < _colliders.size(); ++slot)
            if (_colliders[slot].box.Overlaps(box)) visit(slot);
    }
}

// Grid ids are positions in set.boxes, and set.slots maps them back to collider slots. If slots 0
// and 2 are static and 1 is moving, id 1 in the static grid means slot 2. Adding or removing a
// collider can upset this mapping, so both dirty the two sets.
void PhysicsWorld::RebuildGrid(GridSet& set, bool statics) const {
    set.boxes.clear();
    set.slots.clear();
    for (uint32_t slot = 0; slot < _colliders.size(); ++slot) {
        if (_colliders[slot].isStatic != statics) continue;
        set.boxes.push_back(_colliders[slot].box);
        set.slots.push_back(slot);
    }
    set.grid.Build(set.boxes);
    set.dirty = false;
}

void PhysicsWorld::FindCandidatePairs() {
    _triggerPairs.clear();
    _solidPairs.clear();
    auto consider = [this](uint32_t a, uint32_t b) {
        const ColliderEntry& ea = _colliders[a];
        const ColliderEntry& eb = _colliders[b];
        if (!ea.body && !eb.body) return;  // two static colliders never touch
        if (ea.body == eb.body) return;    // nor two parts of one body
        if (ea.trigger || eb.trigger) {
            // For a trigger pair one side with a body is enough, even a kinematic one. A solid
            // pair also needs a dynamic body, as otherwise neither side could be pushed.
            _triggerPairs.emplace_back(a, b);
        } else if ((ea.body && !ea.body->_isKinematic) || (eb.body && !eb.body->_isKinematic)) {
            _solidPairs.emplace_back(a, b);
        }
    };
    if (_pairSearch == PairSearch::Grid) {
        _moving.grid.ForEachOverlappingPair(
            [&](uint32_t a, uint32_t b) { consider(_moving.slots[a], _moving.slots[b]); });
        // Static colliders are looked up only from the moving ones, so this path never produces a
        // pair of two statics. The brute force path leaves it to consider to drop those.
        for (size_t id = 0; id < _moving.slots.size(); ++id) {
            const uint32_t slot = _moving.slots[id];
            _static.grid.Query(_moving.boxes[id],
                               [&](uint32_t other) { consider(slot, _static.slots[other]); });
        }
    } else {
        ForEachOverlappingPairBruteForce(_boxes, consider);
    }
}

// Pushes overlapping solids apart and cancels their closing speed, one pair after another, each
// seeing the results of those before it. Freeing one pair can press another together, so the whole
// list is gone through several times. The work stays in _bodySteps, and bodies and transforms are
// written once at the end.
void PhysicsWorld::SolveContacts() {
    // IntegrateBodies has already written velocities and transforms, so without solid pairs there
    // is nothing to add.
    if (_solidPairs.empty()) return;
    auto velocityOf = [this](uint32_t slot) { return slot == kNoBody ? Vec3(0) : _bodySteps[slot].motion; };
    for (int iteration = 0; iteration < std::max(1, SolverIterations); ++iteration) {
        for (const auto& [a, b] : _solidPairs) {
            const ColliderEntry& ea = _colliders[a];
            const ColliderEntry& eb = _colliders[b];
            const float wa = ea.bodySlot == kNoBody ? 0 : _bodySteps[ea.bodySlot].inverseMass;
            const float wb = eb.bodySlot == kNoBody ? 0 : _bodySteps[eb.bodySlot].inverseMass;
            if (wa + wb <= 0) continue;
            // During the loop the entries keep their synced shapes. The correction gathered so far
            // is added for the test, so each pair is judged at its latest place.
            const Vec3 shiftA = ea.bodySlot == kNoBody ? Vec3(0) : _bodySteps[ea.bodySlot].correction;
            const Vec3 shiftB = eb.bodySlot == kNoBody ? Vec3(0) : _bodySteps[eb.bodySlot].correction;
            Contact contact;
            if (!ShapesOverlap(ea.shape.Translated(shiftA), eb.shape.Translated(shiftB), &contact)) continue;
            if (contact.depth <= kSlop) continue;
            const Vec3 n = contact.normal;  // from a towards b
            // The overlap is shared by inverse mass, so the lighter body moves further. With depth
            // 0.031 and inverse masses 1 and 0.5, push is 0.03 / 1.5 = 0.02: a moves 0.02, b moves
            // 0.01, and kSlop remains.
            const float push = (contact.depth - kSlop) / (wa + wb);
            if (wa > 0) {
                BodyStep& s = _bodySteps[ea.bodySlot];
                // A frozen axis takes no push, and the part lost here isn't handed to the other
                // body in this pass; a later pass works on the overlap that remains.
                s.correction += MaskPosition(-n * push * wa, ea.body->Constraints);
            }
            if (wb > 0) {
                BodyStep& s = _bodySteps[eb.bodySlot];
                s.correction += MaskPosition(n * push * wb, eb.body->Constraints);
            }
            // Take away the approaching part of the relative velocity: no bounce, no friction.
            const float approach = glm::dot(velocityOf(eb.bodySlot) - velocityOf(ea.bodySlot), n);
            if (approach < 0) {
                // With a moving at 3 towards a resting b, both of mass 1, approach is -3 and j is
                // 1.5, so both end at 1.5. Bodies already separating keep their velocities.
                const float j = -approach / (wa + wb);
                if (wa > 0) {
                    BodyStep& s = _bodySteps[ea.bodySlot];
                    s.motion = MaskPosition(s.motion - n * j * wa, ea.body->Constraints);
                }
                if (wb > 0) {
                    BodyStep& s = _bodySteps[eb.bodySlot];
                    s.motion = MaskPosition(s.motion + n * j * wb, eb.body->Constraints);
                }
            }
        }
    }
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyStep& s = _bodySteps[i];
        RigidBody& b = *_bodies[i];
        // Bodies that contacts can't move served only as obstacles, so nothing is written back to
        // them.
        if (s.inverseMass <= 0) continue;
        b._velocity = s.motion;
        if (s.correction == Vec3(0)) continue;
        b.transform().SetPosition(s.placed + s.correction);
    }
    // Moves the cached shapes along with their bodies, so the trigger test that follows and later
    // queries see the corrected places without another full sync.
    for (size_t i = 0; i < _colliders.size(); ++i) {
        ColliderEntry& e = _colliders[i];
        if (e.bodySlot == kNoBody) continue;
        const Vec3 shift = _bodySteps[e.bodySlot].correction;
        if (shift == Vec3(0)) continue;
        e.shape = e.shape.Translated(shift);
        e.box = BoundsOf(e.shape);
        _boxes[i] = e.box;
        _moving.dirty = true;  // the grid still holds where it was before the push
    }
}

// Compares the pairs touching now with those of the last step and queues a contact for each new
// one. Pairs that stay in touch queue nothing, and a pair that parts is dropped from the list, so
// meeting again counts as new.
void PhysicsWorld::UpdateTriggerContacts() {
    _touchingNext.clear();
    for (const auto& [a, b] : _triggerPairs) {
        const ColliderEntry& ea = _colliders[a];
        const ColliderEntry& eb = _colliders[b];
        if (ShapesOverlap(ea.shape, eb.shape))
            _touchingNext.push_back(Touch{PairKey(ea.serial, eb.serial), a, b});
    }
    std::sort(_touchingNext.begin(), _touchingNext.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // Contacts in this step's list but not in the last one's started now; both lists are sorted.
    size_t old = 0;
    for (const Touch& touch : _touchingNext) {
        // Both lists are walked once, side by side. With old keys 2 and 5 and new keys 2, 4 and 5,
        // only 4 is queued.
        while (old < _touching.size() && _touching[old] < touch.key)
            ++old;
        if (old < _touching.size() && _touching[old] == touch.key) continue;
        uint32_t a = touch.a, b = touch.b;
        // The trigger's side hears of it first; between two triggers (or two solids), the older collider.
        const bool ta = _colliders[a].trigger, tb = _colliders[b].trigger;
        if ((tb && !ta) || (ta == tb && _colliders[b].serial < _colliders[a].serial)) std::swap(a, b);
        Collider* ca = _colliders[a].collider;
        Collider* cb = _colliders[b].collider;
        // The serials are stored beside the references so that dispatch can notice a collider that
        // left and came back in the meantime.
        _pending.push_back(PendingContact{Ref<Collider>(ca), Ref<Collider>(cb), ca->_serial, cb->_serial});
    }
    // Only the keys are carried to the next step. The slots in Touch would go stale, because
    // removals shuffle them.
    _touching.clear();
    for (const Touch& touch : _touchingNext)
        _touching.push_back(touch.key);
}

// --- dispatch
// --------------------------------------------------------------------------------------------------

bool PhysicsWorld::StillTouching(const PendingContact& contact) const {
    // The shapes are not tested again. The contact counts as long as both colliders exist and have
    // stayed in this world since it was queued; a different serial means that one left and
    // rejoined.
    const Collider* a = contact.first.Get();
    const Collider* b = contact.second.Get();
    return a && b && a->_world == this && b->_world == this && a->_serial == contact.firstSerial &&
           b->_serial == contact.secondSerial;
}

// Tells one side of the contact: first the collider's own object, then the object of the body it
// belongs to, if that is a different one.
void PhysicsWorld::Deliver(const PendingContact& contact, bool firstSide) {
    const Ref<Collider>& selfRef = firstSide ? contact.first : contact.second;
    const Ref<Collider>& otherRef = firstSide ? contact.second : contact.first;
    if (!StillTouching(contact)) return;
    Collider& self = *selfRef.Get();
    SceneObject* receivers[2] = {&self.object(), nullptr};
    if (RigidBody* body = FindAttachedBody(self); body && &body->object() != receivers[0])
        receivers[1] = &body->object();
    std::vector<Ref<Behaviour>> behaviours;
    for (SceneObject* object : receivers) {
        if (!object) continue;
        // Taken before calling anyone: callbacks may add or remove components.
        behaviours.clear();
        for (const auto& c : object->Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && (b->Callbacks() & callback::TriggerEnter))
                behaviours.emplace_back(b);
        for (const Ref<Behaviour>& ref : behaviours) {
            // Each call may have switched either collider off or deactivated either object.
            if (!StillTouching(contact)) return;
            Behaviour* b = ref.Get();
            // An earlier callback may have destroyed or disabled this behaviour after the list was
            // taken.
            if (!b || !b->IsActiveAndEnabled()) continue;
            // An exception is logged and stops here, so the remaining receivers and contacts are
            // still served.
            try {
                b->OnTriggerEnter(*otherRef.Get());
            } catch (...) {
                Log::CurrentException("OnTriggerEnter of " + b->Describe());
            }
        }
    }
}

void PhysicsWorld::DispatchContacts() {
    if (_pending.empty()) return;
    // The list is swapped out first, because a callback that steps the world would add to _pending
    // while this loop runs. Such contacts wait for the next call.
    std::vector<PendingContact> contacts;
    contacts.swap(_pending);
    for (const PendingContact& contact : contacts) {
        Deliver(contact, true);
        Deliver(contact, false);
    }
}

// --- queries
// ---------------------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask) const {
    return Cast(ray, 0, maxDistance, hit, layerMask);
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                              uint32_t layerMask) const {
    // NaN fails this test as well as negative values. A radius of 0 gives the same result as
    // Raycast.
    if (!(radius >= 0)) return false;
    return Cast(ray, radius, maxDistance, hit, layerMask);
}

// Finds the nearest hit of a sphere swept along the ray, with radius 0 for a plain ray. The
// direction may have any length above zero, as it is normalised here, and maxDistance may be
// infinite. On a miss, hit is left untouched.
bool PhysicsWorld::Cast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask) const {
    const float length = glm::length(ray.direction);
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0) || !std::isfinite(radius))
        return false;
    const Vec3 origin = ray.origin;
    const Vec3 direction = ray.direction / length;
    // One sum checks all three components, since an infinite or NaN one makes it non-finite.
    if (!std::isfinite(origin.x + origin.y + origin.z)) return false;
    PrepareQuery();
    float best = kInf;
    uint32_t bestSlot = kNoBody;
    CastHit bestHit;
    // Returns the best distance so far even when the collider is passed over, so the grid walk
    // always has the current limit.
    auto visit = [&](uint32_t slot) {
        const ColliderEntry& e = _colliders[slot];
        if (!Queryable(e, layerMask)) return best;
        // The reach shrinks with each better hit, so boxes beyond it are dropped before their
        // shapes are tested.
        const float reach = std::min(maxDistance, best);
        if (RayEntersBox(e.box.Inflated(radius), origin, direction, reach) < 0) return best;
        CastHit h;
        if (!CastAgainst(e.shape, origin, direction, radius, reach, h)) return best;
        // Equal distances go to the collider that entered the world first, whatever order the search took.
        if (h.distance < best || (h.distance == best && e.serial < _colliders[bestSlot].serial)) {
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
        for (uint32_t slot = 0; slot < _colliders.size(); ++slot)
            visit(slot);
    }
    if (bestSlot == kNoBody) return false;
    const ColliderEntry& e = _colliders[bestSlot];
    hit.collider = e.collider;
    hit.rigidbody = e.body;
    hit.point = bestHit.point;
    hit.normal = bestHit.normal;
    hit.distance = bestHit.distance;
    return true;
}

// Results come in serial order, so they don't depend on the search in use. A negative or
// non-finite input gives an empty list.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) const {
    std::vector<Collider*> out;
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z))
        return out;
    PrepareQuery();
    const WorldShape sphere = WorldShape::Sphere(center, radius);
    const Aabb box = BoundsOf(sphere);
    std::vector<uint32_t> found;
    ForEachInBox(box, [&](uint32_t slot) {
        const ColliderEntry& e = _colliders[slot];
        if (Queryable(e, layerMask) && e.box.Overlaps(box) && ShapesOverlap(sphere, e.shape))
            found.push_back(slot);
    });
    std::sort(found.begin(), found.end(),
              [this](uint32_t a, uint32_t b) { return _colliders[a].serial < _colliders[b].serial; });
    out.reserve(found.size());
    for (uint32_t slot : found)
        out.push_back(_colliders[slot].collider);
    return out;
}

// Appends to out without clearing it, so the caller must empty it. Selection goes by bounding box
// alone, which means some shapes returned may not really be in the way; the caller does the exact
// test. Triggers and the colliders of except are left out.
void PhysicsWorld::CollectSolidShapes(const Aabb& box, uint32_t layerMask, std::vector<WorldShape>& out,
                                      const RigidBody* except) const {
    if (!box.IsFinite()) return;
    PrepareQuery();
    std::vector<uint32_t> found;
    ForEachInBox(box, [&](uint32_t slot) {
        const ColliderEntry& e = _colliders[slot];
        if (!e.trigger && (e.layerBit & layerMask) && (!except || e.body != except) && e.box.Overlaps(box))
            found.push_back(slot);
    });
    std::sort(found.begin(), found.end(),
              [this](uint32_t a, uint32_t b) { return _colliders[a].serial < _colliders[b].serial; });
    for (uint32_t slot : found)
        out.push_back(_colliders[slot].shape);
}

// Walks the shape along motion in small steps and pushes it out of whatever it overlaps. A push
// runs along the contact normal and so takes away only the part going into the obstacle, leaving
// the rest to slide. Returns the displacement reached and moves nothing itself.
Vec3 PhysicsWorld::SlideMove(const WorldShape& shape, const Vec3& motion, uint32_t layerMask, bool horizontal,
                             const RigidBody* except) const {
    const float distance = glm::length(motion);
    if (!(distance > 0) || !std::isfinite(distance)) return Vec3(0);
    // Steps of at most half the shape's thickness: a step can then never carry the shape past an obstacle.
    const float thickness =
        shape.kind == ShapeKind::Box
            ? std::min(shape.halfExtents.x, std::min(shape.halfExtents.y, shape.halfExtents.z))
            : shape.radius;
    // A sphere of radius 0.5 steps by 0.25, so a motion of 1.1 needs ceil(4.4) = 5 steps of 0.22
    // each. The floor of 0.01 prevents a division by zero for flat shapes, and the step count is
    // capped at 1000.
    const float stepLength = std::max(0.5f * thickness, 0.01f);
    const int steps = std::min(1000, static_cast<int>(std::ceil(distance / stepLength)));
    const Aabb start = BoundsOf(shape);
    // Spans the start, the end and the straight path between them, so obstacles are collected once
    // for all steps.
    const Aabb reach{glm::min(start.min, start.min + motion), glm::max(start.max, start.max + motion)};
    // Kept per thread to reuse its storage between calls, which is why it has to be cleared first.
    thread_local std::vector<WorldShape> obstacles;
    obstacles.clear();
    CollectSolidShapes(reach, layerMask, obstacles, except);
    Vec3 moved(0);
    if (obstacles.empty()) return motion;
    const Vec3 step = motion / static_cast<float>(steps);
    // Leaving one obstacle can press the shape into another, as in a corner, so they are gone
    // through up to four times per step, ending early after a round without a noticeable push.
    constexpr int kPushRounds = 4;
    for (int i = 0; i < steps; ++i) {
        moved += step;
        for (int round = 0; round < kPushRounds; ++round) {
            bool pushed = false;
            for (const WorldShape& obstacle : obstacles) {
                Contact contact;
                if (!ShapesOverlap(shape.Translated(moved), obstacle, &contact) || contact.depth <= 0)
                    continue;
                // The normal points from the moving shape into the obstacle.
                Vec3 push = -contact.normal * contact.depth;
                // Without its vertical part, a push can't lift or sink the shape. A floor that
                // pushes straight up then has no effect and doesn't count as a push.
                if (horizontal) push.y = 0;
                moved += push;
                pushed = pushed || glm::dot(push, push) > 1e-12f;
            }
            if (!pushed) break;
        }
    }
    return moved;
}

// --- registration
// ----------------------------------------------------------------------------------------------

void RegisterPhysicsTypes(ComponentRegistry& components) {
    components.Register<RigidBody>("RigidBody");
    components.Register<SphereCollider>("SphereCollider");
    components.Register<BoxCollider>("BoxCollider");
    components.Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace haul::engine
