#pragma once
// Rope: a simulated rope anchored at a transform, its free end coupled to a rigid body. Its rest length is
// set through a `LengthCursor`; it measures its own taut length, so that measured / rest reads as its strain
// (above 1 stretched, below 1 slack; see RopeSolver::MeasuredLength).
//
// The free end follows `EndBody`: while the body is kinematic the body drives the end (the end is held at the
// body's position); while it is not, the rope drives the body (the body is put where the end particle is,
// with its velocity), so a shortening rope drags the body back towards the anchor.
//
// The rope meets the scene's solid (non-trigger) colliders on `CollisionLayers`: before each step it takes the
// ones near it from the physics world, as they were at the last step, and stays out of them (see
// RopeSolver). ReachableEndPosition tells how far the end can be carried among them, for whoever moves a
// kinematic end.
//
// The rope steps in OnPhysicsStep, before the physics world moves the bodies. When its object carries a
// TubeRenderer, the rope writes its points into it every frame.
//
// A rope made in code wakes inside AddComponent, before its fields are set: set them, then call Rebuild().

#include <limits>
#include <vector>

#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/transform.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/physics/shapes.h"
#include "platform/rope/rope_solver.h"

namespace haul::rope {

class Rope : public engine::Behaviour {
    HAUL_COMPONENT(Rope, engine::Behaviour);

public:
    // The base of the rope; empty: this object's transform.
    engine::Ref<engine::Transform> Anchor;
    // The body at the free end; empty: the end hangs free.
    engine::Ref<engine::RigidBody> EndBody;
    // Rest length at build time; 0 or less: the distance from the anchor to the end body (2 without a body).
    float Length = 0;
    float SegmentLength = 0.5f;
    int Iterations = 10;
    engine::Vec3 Gravity{0, -9.81f, 0};
    float Damping = 1.0f;
    bool CollideWithGround = true;
    float GroundHeight = 0;
    float GroundFriction = 5.0f;  // share of the sliding speed lost per second on the ground
    float MaxSpeed = 150;
    // Solid colliders on these layers are obstacles; none: the rope passes through everything.
    engine::LayerMask CollisionLayers;
    float Radius = 0.1f;            // of the rope against obstacles
    float EndRadius = 0;            // of the end (the end body) against obstacles; 0 or less: Radius
    float ObstacleFriction = 5.0f;  // share of the sliding speed lost per second against an obstacle

    template <class B>
    static void Reflect(B& type) {
        type.Field("Anchor", &Rope::Anchor)
            .Field("EndBody", &Rope::EndBody)
            .Field("Length", &Rope::Length)
            .Limit(-std::numeric_limits<double>::infinity(), RopeSolver::kMaxRestLength)
            .Field("SegmentLength", &Rope::SegmentLength)
            .Field("Iterations", &Rope::Iterations)
            .Field("Gravity", &Rope::Gravity)
            .Field("Damping", &Rope::Damping)
            .Field("CollideWithGround", &Rope::CollideWithGround)
            .Field("GroundHeight", &Rope::GroundHeight)
            .Field("GroundFriction", &Rope::GroundFriction)
            .Field("MaxSpeed", &Rope::MaxSpeed)
            .Field("CollisionLayers", &Rope::CollisionLayers)
            .Field("Radius", &Rope::Radius)
            .Field("EndRadius", &Rope::EndRadius)
            .Field("ObstacleFriction", &Rope::ObstacleFriction);
    }

    float RestLength() const { return _solver.RestLength(); }
    // The taut length: the path length along the particles less the rope's slack.
    float MeasuredLength() const { return _solver.MeasuredLength(); }
    // The plain sum of the segment lengths.
    float PathLength() const { return _solver.PathLength(); }
    float Strain() const;

    // What LengthCursor::ChangeLength does: `length` becomes the rest length, paid out or taken in at the
    // anchor.
    void SetRestLength(float length);

    // Particle positions, anchor first, end last.
    const std::vector<engine::Vec3>& Points() const { return _solver.Positions(); }
    size_t ParticleCount() const { return _solver.ParticleCount(); }
    const RopeSolver& Solver() const { return _solver; }

    // Where the end gets when it is carried from `from` towards `to` among the rope's obstacles: it stops at
    // their surface and slides along them, sideways only, so an obstacle never lifts it over itself (the end
    // is carried over the ground). `to` itself when the rope has no obstacle layers.
    engine::Vec3 ReachableEndPosition(const engine::Vec3& from, const engine::Vec3& to) const;

    // Lays the rope out anew from the fields (anchor, end body, length, settings).
    void Rebuild();
    // Anchor and a kinematic end follow their transforms between steps too, so that strain and drawing see
    // where they are now (each step, frame and drawing does it; whoever measures between them may too).
    void FollowPins();
    // One fixed step: what OnPhysicsStep runs with the fixed step.
    void Step(float dt);

    void OnWake() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnAfterUpdates() override;

private:
    RopeSettings CurrentSettings() const;
    engine::Transform* AnchorTransform() const;
    engine::RigidBody* Body() const;
    void CoupleBodyBeforeStep();
    void CoupleBodyAfterStep(float dt);
    void WriteTube();
    float EndCollisionRadius() const;
    // Hands the solver the obstacles it may meet during the coming step of `dt`.
    void GatherObstacles(float dt);
    // Warns once when a rest length beyond the longest rope was asked for.
    void NoteLengthAsked(float length);

    RopeSolver _solver;
    std::vector<physics::WorldShape> _obstacles;
    engine::Vec3 _lastAnchor{0};
    bool _built = false;
    bool _warnedLength = false;
};

}  // namespace haul::rope
