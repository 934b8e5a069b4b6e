/*
 * Ties a RopeSolver to the scene: its base follows an anchor transform and its end may be held by
 * a rigid body. Each physics step copies settings, pins, body and obstacles into the solver,
 * advances it, then writes the end back to a dynamic body. Between steps the frame callbacks
 * refresh the pins, and the last one hands the points to a TubeRenderer. The solver must be built
 * before its points are used, which _built tracks.
 */
#include "platform/rope/rope.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/time/time.h"

namespace haul::rope {

using engine::Vec3;

// 1 means the rope is at its rest length; measuring 2.2 against a rest length of 2 gives 1.1. The
// floor avoids dividing by zero.
float Rope::Strain() const {
    return MeasuredLength() / std::max(RestLength(), 1e-6f);
}

void Rope::SetRestLength(float length) {
    // Building first also sets _built, so a later OnWake does not rebuild with Length and lose the
    // length asked for here.
    if (!_built) Rebuild();
    NoteLengthAsked(length);
    _solver.SetRestLength(length);
}

void Rope::NoteLengthAsked(float length) {
    // Warns once per rope. The negated comparison also lets NaN pass without a warning.
    if (_warnedLength || !(length > RopeSolver::kMaxRestLength)) return;
    _warnedLength = true;
    engine().log().Warning("rope " + object().Path() + ": a rest length of " + std::to_string(length) +
                           " was asked for; a rope is at most " + std::to_string(RopeSolver::kMaxRestLength) +
                           " units long and is held there");
}

RopeSettings Rope::CurrentSettings() const {
    RopeSettings s;
    s.SegmentLength = SegmentLength;
    s.Iterations = Iterations;
    s.Gravity = Gravity;
    s.Damping = Damping;
    s.CollideWithGround = CollideWithGround;
    s.GroundHeight = GroundHeight;
    s.GroundFriction = GroundFriction;
    s.MaxSpeed = MaxSpeed;
    s.Radius = Radius;
    s.EndRadius = EndRadius;
    s.ObstacleFriction = ObstacleFriction;
    return s;
}

// An EndRadius of 0 or less falls back to Radius. A negative, infinite or NaN result counts as 0.
float Rope::EndCollisionRadius() const {
    const float r = EndRadius > 0 ? EndRadius : Radius;
    return std::isfinite(r) && r > 0 ? r : 0.0f;
}

// Moves a sphere of the end's size from `from` towards `to` against the collision layers and
// returns where it gets to. With no layers set, `to` is returned as it is.
Vec3 Rope::ReachableEndPosition(const Vec3& from, const Vec3& to) const {
    if (!CollisionLayers.bits) return to;
    const physics::WorldShape end = physics::WorldShape::Sphere(from, EndCollisionRadius());
    return from + engine().physics().SlideMove(end, to - from, CollisionLayers.bits, true, Body());
}

void Rope::GatherObstacles(float dt) {
    _obstacles.clear();
    if (CollisionLayers.bits) {
        // Everything the rope may reach before the next step: where it lies, grown by the farthest any particle
        // can get in one step.
        const std::vector<Vec3>& points = _solver.Positions();
        Vec3 lo = points.front(), hi = lo;
        for (const Vec3& p : points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The farther of the two ends' moves away from the rope's last points: 0.3 at the body and
        // 0.5 at the anchor give 0.5.
        float pinMove = 0;
        if (engine::RigidBody* body = Body())
            pinMove = glm::length(body->transform().Position() - points.back());
        if (engine::Transform* anchor = AnchorTransform())
            pinMove = std::max(pinMove, glm::length(anchor->Position() - points.front()));
        const float margin = std::max(0.0f, MaxSpeed) * dt + pinMove +
                             RopeSolver::kMaxSegmentShare * _solver.Settings().SegmentLength +
                             std::max(Radius, EndCollisionRadius());
        const physics::Aabb reach{lo - Vec3(margin), hi + Vec3(margin)};
        // A box that is not finite, as an infinite MaxSpeed would make it, collects nothing, so
        // the step runs without obstacles.
        if (reach.IsFinite())
            engine().physics().CollectSolidShapes(reach, CollisionLayers.bits, _obstacles, Body());
    }
    // An empty list is still passed on while the solver holds obstacles, to clear the old ones.
    if (!_obstacles.empty() || _solver.ObstacleCount() != 0) _solver.SetObstacles(_obstacles);
}

engine::Transform* Rope::AnchorTransform() const {
    if (Anchor.Id().IsNull()) return &transform();
    // A destroyed anchor leaves the base where it was last seen rather than jumping to this object.
    return Anchor.Get();
}

engine::RigidBody* Rope::Body() const {
    engine::RigidBody* body = EndBody.Get();
    return body && body->IsActiveAndEnabled() ? body : nullptr;
}

// A Length that is not above 0 (NaN included) is chosen here: the distance from base to body, say
// 5, or 2 when there is no body or the two nearly coincide.
void Rope::Rebuild() {
    _solver.SetSettings(CurrentSettings());
    engine::Transform* anchor = AnchorTransform();
    const Vec3 base = anchor ? anchor->Position() : _lastAnchor;
    _lastAnchor = base;
    engine::RigidBody* body = Body();
    float length = Length;
    Vec3 end;
    if (body) {
        end = body->transform().Position();
        if (!(length > 0)) length = glm::length(end - base) > 1e-3f ? glm::length(end - base) : 2.0f;
    } else {
        if (!(length > 0)) length = 2.0f;
        const Vec3 forward = anchor ? anchor->Forward() : Vec3(0, 0, 1);
        end = base + forward * length;
    }
    NoteLengthAsked(length);
    _solver.Build(base, end, length);
    _built = true;
    FollowPins();
}

// Only a kinematic body pins the end here. A dynamic one is left to CoupleBodyBeforeStep, so that
// the solver can move it.
void Rope::FollowPins() {
    if (engine::Transform* anchor = AnchorTransform()) _lastAnchor = anchor->Position();
    _solver.SetAnchor(_lastAnchor);
    engine::RigidBody* body = Body();
    if (body && body->IsKinematic()) {
        _solver.SetEndTarget(body->transform().Position());
        _solver.SetEndMode(EndMode::Pinned);
    }
}

void Rope::CoupleBodyBeforeStep() {
    engine::RigidBody* body = Body();
    if (!body) {
        _solver.SetEndMode(EndMode::Free);
        return;
    }
    // The transform is the body's truth between steps: code and tweens that move it move the end too.
    _solver.SetEndTarget(body->transform().Position());
    // A kinematic body holds the end and is not moved by the rope. A dynamic one gets the inverse
    // of its mass as weight: mass 4 gives 0.25, and the floor caps the weight at 1000.
    if (body->IsKinematic()) {
        _solver.SetEndMode(EndMode::Pinned);
    } else {
        // The physics world has integrated the body since the last step; that is the end's prediction. A
        // heavy body gives way to the rope less than a particle of it does.
        _solver.SetEndWeight(1.0f / std::max(body->Mass, 1e-3f));
        _solver.SetEndMode(EndMode::Driven);
    }
}

void Rope::CoupleBodyAfterStep(float dt) {
    if (_solver.GetEndMode() != EndMode::Driven) return;
    engine::RigidBody* body = Body();
    if (!body) return;
    // Position and velocity are both taken from the solver, so the next physics integration starts
    // from what the rope allowed.
    body->SetPosition(_solver.EndPosition());
    body->SetVelocity(_solver.EndVelocity(dt));
}

void Rope::Step(float dt) {
    if (!_built) Rebuild();
    // Copied on every step so that changed fields take effect. This has to come before
    // GatherObstacles, which reads SegmentLength back from the solver.
    _solver.SetSettings(CurrentSettings());
    FollowPins();
    CoupleBodyBeforeStep();
    GatherObstacles(dt);
    _solver.Step(dt);
    CoupleBodyAfterStep(dt);
}

void Rope::WriteTube() {
    auto* tube = object().GetComponent<engine::TubeRenderer>();
    if (!tube) return;
    // The solver's points are in world space.
    tube->LocalPoints = false;
    tube->Points.assign(_solver.Positions().begin(), _solver.Positions().end());
    // The physics step has moved a dynamic body on since the rope's step; draw the rope up to the body.
    if (engine::RigidBody* body = Body(); body && !tube->Points.empty())
        tube->Points.back() = body->transform().Position();
}

void Rope::OnWake() {
    if (!_built) Rebuild();
}

void Rope::OnPhysicsStep() {
    Step(time().deltaTime);
}

void Rope::OnFrame() {
    FollowPins();
}

void Rope::OnAfterUpdates() {
    // Read again after the updates, which may have moved the anchor or a kinematic body since
    // OnFrame.
    FollowPins();
    WriteTube();
}

}  // namespace haul::rope
