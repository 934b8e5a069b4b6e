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
// Obstacles: the rope stays out of the solid shapes it is given (SetObstacles, before a step). Its particles are
// spheres of `Radius` (the end one of `EndRadius`); each small step ends by pushing every segment that entered
// a shape back out by the side it came in by (a round shape along the line from its core, a box along the
// shortest way out for the segment as a whole among those it was clear along at its last push), on the
// ground only sideways, and a particle in contact loses part of its sliding speed, so a rope laid around a
// post or a wall's end stays around it while it shortens, and slides along a wall's face. Nothing
// moves far enough within one small step to pass through a shape: where the pins move fast (a window frame
// carrying the dragged end further than usual, a fast pull) the step is cut into more small steps, and a
// particle's speed is held below what would carry it through the thinnest shape. Which shapes each particle
// may meet is worked out once per step, so a rope among many obstacles tests only those near it.
//
// Particle 0 is the anchor and always pinned. The last particle is the free end: free, pinned to a target, or
// "driven" (its predicted position comes from outside, e.g. a rigid body that the physics world integrated).
// Rope is paid out and taken in at the cursor segment, the one between the anchor and particle 1, like a
// winch at the base: growing the rest length lengthens that segment and splits it once it gets too long;
// shrinking shortens it and merges it with its neighbour once it gets too short. All other segments keep the
// target length, so every segment's rest length stays within [0.5, 1.5] x target however far the rope grows
// or shrinks.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/physics/shapes.h"

namespace haul::rope {

struct RopeSettings {
    float SegmentLength = 0.5f;  // target rest length of one segment
    int Iterations = 10;         // constraint sweeps per fixed step, two per small step
    engine::Vec3 Gravity{0, -9.81f, 0};
    float Damping = 1.0f;  // share of the velocity lost per second
    bool CollideWithGround = true;
    float GroundHeight = 0;
    float GroundFriction = 5.0f;    // share of a particle's sliding speed lost per second on the ground
    float MaxSpeed = 150;           // no particle moves faster: a violent end never blows the rope up
    float Radius = 0.1f;            // of every particle against obstacles
    float EndRadius = 0;            // of the free end against obstacles; 0 or less: Radius
    float ObstacleFriction = 5.0f;  // share of a particle's sliding speed lost per second against an obstacle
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

    // The solid shapes the rope stays out of from the next step on (world space); replaces the last set.
    void SetObstacles(const std::vector<physics::WorldShape>& shapes);
    size_t ObstacleCount() const { return _obstacles.size(); }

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

    float ParticleRadius(bool end) const {
        const float r = end && _settings.EndRadius > 0 ? _settings.EndRadius : _settings.Radius;
        return std::isfinite(r) && r > 0 ? r : 0.0f;
    }
    engine::Vec3 Position(size_t i) const { return {_pos[i].x, _pos[i].y, _pos[i].z}; }
    engine::Vec3 Previous(size_t i) const { return {_prev[i].x, _prev[i].y, _prev[i].z}; }
    void Place(size_t i, const engine::Vec3& position, const engine::Vec3& previous);
    void RefreshPoints();
    void InsertAtCursor(float cursorRest);
    void RemoveAtCursor();
    void RefreshWeights();
    // One small step of h seconds, the `progress` share of the way through the fixed step, each small step
    // being `portion` of it.
    void Integrate(float h, float progress, float portion, float maxStep);
    void Sweep(bool inward);
    struct Obstacle;
    // Which obstacles segment i (particles i and i + 1) may meet while its ends stay within a short reach of
    // where they are now.
    void FindContactCandidates(size_t i);
    // Whether any simulated particle is further than `distance` from where it was in `from`.
    bool MovedFurtherThan(const std::vector<Slot>& from, float distance) const;
    // Pushes the segments out of the obstacles they entered, with friction (`slide`: the share of the
    // sliding speed kept).
    void Collide(float slide);
    // `far`: an end has moved far enough since the last push for the segment to have passed the middle of
    // an obstacle.
    // Whether the segment touched the obstacle.
    bool PushSegmentOut(size_t i, const Obstacle& obstacle, float slide, bool far);
    // PushSegmentOut for a post with the segment (a-b, radii ra and rb) beside its shaft, and for the rest.
    bool PushOffPost(size_t i, const Obstacle& post, const Slot& a, const Slot& b, float ra, float rb,
                     float slide, bool far);
    bool PushOffShape(size_t i, const Obstacle& obstacle, const engine::Vec3& a, const engine::Vec3& b,
                      float ra, float rb, float slide, bool far);
    // Moves segment i out along the unit `normal`: by `depth` at its point t of the way along (a round
    // shape), or each end by its own share (a box); with friction. Whether it moved.
    bool MoveOut(size_t i, const engine::Vec3& normal, float depth, float t, float slide);
    bool MoveEnds(size_t i, const engine::Vec3& normal, float moveA, float moveB, float t, float slide);
    // Whether particle i lies on its floor (the ground), where no push can take it lower.
    bool AtFloor(size_t i) const { return _pos[i].y <= _floor[i] + 1e-4f; }
    // Pushes out again only the segments that touched an obstacle at the last full push.
    void CollideTouching(float slide);
    // The thinnest obstacle's half thickness, rope radius included: no particle may move further between
    // two pushes.
    float SafeMovePerSmallStep() const;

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

    struct Obstacle {
        physics::WorldShape shape;
        physics::Aabb box;         // the shape's bounds
        float halfThickness = 0;   // of its thinnest part
        engine::Vec3 base{0};      // round shapes: the start of the core segment (a sphere's centre)
        engine::Vec3 axis{0};      // and the segment (zero for a sphere)
        float inverseLength2 = 0;  // 1 / |axis|^2
        bool upright = false;      // a capsule standing straight up (a post)
        float top = 0;             // a post's core top height
    };
    std::vector<Obstacle> _obstacles;
    std::vector<physics::Aabb>
        _obstacleBoxes;  // the obstacles' bounds again, packed for the candidate search
    // The obstacles by the left (least x) side of their bounds, and those sides, for the candidate search.
    std::vector<uint16_t> _byLeft;
    std::vector<float> _lefts;
    float _widestX = 0;          // the widest bounds along x
    float _thinnest = INFINITY;  // the thinnest obstacle's half thickness
    bool _candidatesValid = false;
    struct Candidates {
        static constexpr uint8_t kMost = 11;
        static constexpr uint8_t kAll = 0xFF;  // more than kMost near: test them all
        Slot originA, originB;                 // where the segment's ends were when they were found
        uint8_t count = 0;
        uint16_t index[kMost];
    };
    std::vector<Candidates> _candidates;  // per segment
    struct Touch {
        uint32_t segment;
        uint16_t obstacle;
    };
    std::vector<Touch> _contacts;       // found by the last full push
    std::vector<Slot> _collidedAt;      // the particles after the last push out of the obstacles
    float _safeMove = 0;                // how far a particle may move between two pushes
    float _radius = 0, _endRadius = 0;  // ParticleRadius(false) and (true), taken at the start of a step
    std::vector<uint8_t> _touching;     // per particle: it rested against an obstacle at the last push
};

}  // namespace haul::rope
