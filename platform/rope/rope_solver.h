#pragma once
// The rope's dynamics, free of the engine's object model: a chain of particles joined by distance
// constraints, integrated with position Verlet and solved Gauss-Seidel. A fixed step spreads its `Iterations`
// constraint sweeps over small steps of two sweeps each (one each way, so the corrections do not flip from
// one small step to the next and shake the rope) rather than running them all after one big step: the same
// work, but a rope that sags far less under its own weight (a long rope held in the air stretches by a few
// percent, not by tens of percent, which would read as strain). The `Rope` component drives one of these;
// benchmarks and tests may drive one directly.
//
// A Gauss-Seidel sweep is one long chain of dependent steps, so its speed is set by the latency of one
// projection, not by the processor's throughput. A long rope is therefore swept as up to four stretches at
// once, interleaved, meeting at their ends on one sweep and parting from there on the next, so that a pull at
// either end still crosses the whole rope within a few sweeps.
//
// Particle 0 is the anchor and always pinned. The last particle is the free end: free, pinned to a target, or
// "driven" (its predicted position comes from outside, e.g. a rigid body that the physics world integrated).
// Rope is paid out and taken in at the cursor segment, the one between the anchor and particle 1, like a
// winch at the base: growing the rest length lengthens that segment and splits it once it gets too long;
// shrinking shortens it and merges it with its neighbour once it gets too short. All other segments keep the
// target length, so every segment's rest length stays within [0.5, 1.5] x target however far the rope grows
// or shrinks.

#include <cstddef>
#include <vector>

#include "platform/engine/math.h"

namespace haul::rope {

struct RopeSettings {
    float SegmentLength = 0.5f;  // target rest length of one segment
    int Iterations = 10;         // constraint sweeps per fixed step, two per small step
    engine::Vec3 Gravity{0, -9.81f, 0};
    float Damping = 1.0f;  // share of the velocity lost per second
    bool CollideWithGround = true;
    float GroundHeight = 0;
    float GroundFriction = 5.0f;  // share of a particle's sliding speed lost per second on the ground
    float MaxSpeed = 150;         // no particle moves faster: a violent end never blows the rope up
};

enum class EndMode {
    Free,    // simulated like every other particle
    Pinned,  // held at a target (a kinematic body, a dragged end)
    Driven,  // its prediction comes from outside; the constraints then correct it (a dynamic body)
};

class RopeSolver {
public:
    // The longest rope, whatever asks for more (content, an end a billion units away): past it the rope is
    // held at this length, a few thousand particles at the shortest segments.
    static constexpr float kMaxRestLength = 1000.0f;
    static constexpr float kMinSegmentShare = 0.5f;
    static constexpr float kMaxSegmentShare = 1.5f;

    RopeSolver() = default;
    explicit RopeSolver(const RopeSettings& settings) { SetSettings(settings); }

    const RopeSettings& Settings() const { return _settings; }
    // A changed segment length applies to rope paid out from now on.
    void SetSettings(const RopeSettings& settings);

    // Lays the rope out from `anchor` to `end` with rest length `restLength`. A rope longer than the gap sags
    // (down, or sideways when the ground is in the way); a shorter one starts stretched on the straight line.
    void Build(const engine::Vec3& anchor, const engine::Vec3& end, float restLength);

    float RestLength() const { return _restLength; }
    // Makes `length` (clamped to >= 0) the rest length, adding or removing particles at the cursor segment.
    // Non-finite lengths are ignored.
    void SetRestLength(float length);

    // Sum of the segment lengths as the particles lie now.
    float PathLength() const;
    // The rope's taut length: its path length less the slack it has (see rope_solver.cpp).
    float MeasuredLength() const;

    // The anchor and a pinned end move there at once for measuring; a step glides them there from where they
    // were at the last step, so a jump does not yank the rope all within one small step.
    void SetAnchor(const engine::Vec3& position);
    void SetEndMode(EndMode mode);
    EndMode GetEndMode() const { return _endMode; }
    // Pinned: where the end is held. Driven: the end's predicted position for the next step.
    void SetEndTarget(const engine::Vec3& position);
    // How strongly the end follows the constraints compared with an ordinary particle (1 / relative mass).
    void SetEndWeight(float weight);

    // One fixed step of `dt` seconds.
    void Step(float dt);

    size_t ParticleCount() const { return _points.size(); }
    size_t SegmentCount() const { return _rest.size(); }
    const std::vector<engine::Vec3>& Positions() const { return _points; }
    const std::vector<float>& SegmentRestLengths() const { return _rest; }
    const engine::Vec3& EndPosition() const { return _points.back(); }
    // Displacement of the end over the last step (of `dt` seconds) divided by `dt`.
    engine::Vec3 EndVelocity(float dt) const;

private:
    // A particle's position (or previous position) padded to four floats, so that one vector register holds
    // it.
    struct alignas(16) Slot {
        float x, y, z, unused;
    };

    engine::Vec3 Position(size_t i) const { return {_pos[i].x, _pos[i].y, _pos[i].z}; }
    engine::Vec3 Previous(size_t i) const { return {_prev[i].x, _prev[i].y, _prev[i].z}; }
    void Place(size_t i, const engine::Vec3& position, const engine::Vec3& previous);
    void RefreshPoints();
    void InsertAtCursor(float cursorRest);
    void RemoveAtCursor();
    void RefreshWeights();
    // One small step of h seconds, the `progress` share of the way through the fixed step, each small step
    // being `portion` of it.
    void Integrate(float h, float progress, float portion);
    void Sweep(bool inward);

    RopeSettings _settings;
    std::vector<Slot> _pos, _prev;
    std::vector<engine::Vec3> _points;  // the positions again, for readers; refreshed after every change
    std::vector<float> _floor;          // lowest height of each particle: the ground, or none for pinned ones
    std::vector<float> _weight;         // inverse mass, 0 for pinned particles
    std::vector<float> _rest;  // rest length of segment i (particles i and i + 1); _rest[0] is the cursor's
    std::vector<float> _pairShare;  // 1 / (w_i + w_i+1), 0 when both are pinned
    float _restLength = 0;
    EndMode _endMode = EndMode::Free;
    engine::Vec3 _anchorFrom{0}, _anchorTarget{0};  // anchor at the last step and where it is going
    engine::Vec3 _endAtLastStep{0}, _endTarget{0};  // likewise for a pinned or driven end
    engine::Vec3 _endFrom{0};                       // the end at the start of the last step
    float _endWeight = 1;
};

}  // namespace haul::rope
