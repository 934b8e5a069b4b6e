#pragma once
// Rope: a simulated rope anchored at a transform, its free end coupled to a rigid body. Its rest length is
// set through a `LengthCursor`; it measures its own taut length, so that measured / rest reads as its strain
// (above 1 stretched, below 1 slack; see RopeSolver::MeasuredLength).
//
// The free end follows `EndBody`: while the body is kinematic the body drives the end (the end is held at the
// body's position); while it is not, the rope drives the body (the body is put where the end particle is,
// with its velocity), so a shortening rope drags the body back towards the anchor.
//
// The rope steps in OnPhysicsStep, before the physics world moves the bodies. When its object carries a
// TubeRenderer, the rope writes its points into it every frame.
//
// A rope made in code wakes inside AddComponent, before its fields are set: set them, then call Rebuild().

#include <limits>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/rigid_body.h"
#include "platform/engine/transform.h"
#include "platform/rope/rope_solver.h"

namespace haul::rope {

class Rope : public engine::Behaviour {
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
            .Field("MaxSpeed", &Rope::MaxSpeed);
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

    // Lays the rope out anew from the fields (anchor, end body, length, settings).
    void Rebuild();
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
    // Anchor and a kinematic end follow their transforms between steps too, so that strain and drawing see
    // where they are now.
    void FollowPins();
    void CoupleBodyBeforeStep();
    void CoupleBodyAfterStep(float dt);
    void WriteTube();
    // Warns once when a rest length beyond the longest rope was asked for.
    void NoteLengthAsked(float length);

    RopeSolver _solver;
    engine::Vec3 _lastAnchor{0};
    bool _built = false;
    bool _warnedLength = false;
};

}  // namespace haul::rope
