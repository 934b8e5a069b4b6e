// Index: [SECTION] Layout and length - building, paying out and taking in rope, measuring.
//        [SECTION] Pins - the anchor and the end.
//        [SECTION] Stepping - small steps of integration and two constraint sweeps each.

#include "platform/rope/rope_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace haul::rope {

using engine::Vec3;

namespace {

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Segments shorter than this would make a long rope thousands of particles long.
constexpr float kShortestSegment = 0.05f;
constexpr int kMostIterations = 100;

float SanitizedSegmentLength(float length) {
    return std::isfinite(length) && length > 0 ? std::max(length, kShortestSegment) : 0.5f;
}

template <class V>
void InsertAt(std::vector<V>& v, size_t index, V value) {
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(index), value);
}
template <class V>
void EraseAt(std::vector<V>& v, size_t index) {
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

// [SECTION] Layout and length

void RopeSolver::SetSettings(const RopeSettings& settings) {
    const bool groundChanged = settings.CollideWithGround != _settings.CollideWithGround ||
                               settings.GroundHeight != _settings.GroundHeight;
    _settings = settings;
    _settings.SegmentLength = SanitizedSegmentLength(settings.SegmentLength);
    _settings.Iterations = std::clamp(settings.Iterations, 1, kMostIterations);
    if (groundChanged && !_pos.empty()) RefreshWeights();
}

void RopeSolver::Place(size_t i, const Vec3& position, const Vec3& previous) {
    _pos[i] = Slot{position.x, position.y, position.z, 0};
    _prev[i] = Slot{previous.x, previous.y, previous.z, 0};
    _points[i] = position;
}

void RopeSolver::RefreshPoints() {
    _points.resize(_pos.size());
    for (size_t i = 0; i < _pos.size(); ++i)
        _points[i] = Position(i);
}

void RopeSolver::Build(const Vec3& anchor, const Vec3& end, float restLength) {
    _settings.SegmentLength = SanitizedSegmentLength(_settings.SegmentLength);
    const float s = _settings.SegmentLength;
    const float length = std::isfinite(restLength) ? std::clamp(restLength, 0.0f, kMaxRestLength) : 0.0f;
    const Vec3 target = IsFinite(end) ? end : anchor;

    // round(length / s) segments put the cursor segment, which takes the remainder, inside [0.5, 1.5] x s.
    const size_t segments = std::max<size_t>(1, static_cast<size_t>(std::lround(length / s)));
    _rest.assign(segments, s);
    _rest[0] = length - static_cast<float>(segments - 1) * s;
    _restLength = length;

    const Vec3 gap = target - anchor;
    const float span = glm::length(gap);
    const Vec3 along = span > 1e-6f ? gap / span : Vec3(0, 0, 1);
    // A rope longer than its gap hangs as a parabola whose depth roughly takes up the extra length.
    float sag = 0;
    Vec3 sagDirection(0, -1, 0);
    if (length > span) {
        sag = 0.5f * std::sqrt(length * length - span * span);
        const bool groundInTheWay =
            _settings.CollideWithGround && std::min(anchor.y, target.y) - sag < _settings.GroundHeight;
        if (groundInTheWay) {
            Vec3 side = glm::cross(along, Vec3(0, 1, 0));
            sagDirection = glm::dot(side, side) > 1e-8f ? glm::normalize(side) : Vec3(1, 0, 0);
        }
    }

    const size_t n = segments + 1;
    _pos.assign(n, Slot{});
    _prev.assign(n, Slot{});
    _points.assign(n, Vec3(0));
    float covered = 0;
    for (size_t i = 0; i < n; ++i) {
        const float f = length > 0 ? covered / length : static_cast<float>(i) / static_cast<float>(segments);
        Vec3 p = anchor + gap * f + sagDirection * (sag * 4.0f * f * (1.0f - f));
        if (i == 0) p = anchor;
        if (i == segments) p = target;
        Place(i, p, p);
        if (i < segments) covered += _rest[i];
    }
    _anchorFrom = _anchorTarget = anchor;
    _endFrom = _endAtLastStep = _endTarget = target;
    _candidatesValid = false;
    RefreshWeights();
}

void RopeSolver::SetRestLength(float length) {
    if (!std::isfinite(length) || _pos.size() < 2) return;
    length = std::clamp(length, 0.0f, kMaxRestLength);
    const float s = _settings.SegmentLength;
    float cursor = length - (_restLength - _rest[0]);
    // Merge first, then split: a merge can leave a long cursor segment, a split never leaves a short one.
    while (cursor < kMinSegmentShare * s && _rest.size() > 1) {
        cursor += _rest[1];
        RemoveAtCursor();
    }
    while (cursor > kMaxSegmentShare * s) {
        cursor -= s;
        InsertAtCursor(cursor);
    }
    _rest[0] = cursor;
    _restLength = length;
    RefreshWeights();
}

void RopeSolver::InsertAtCursor(float cursorRest) {
    // The new particle splits the cursor segment in proportion to the two rest lengths, so paid-out rope
    // starts roughly where the old cursor segment lay, with the velocity of that stretch of rope.
    const float s = _settings.SegmentLength;
    const float t = cursorRest / (cursorRest + s);
    const Vec3 pos = glm::mix(Position(0), Position(1), t);
    const Vec3 prev = glm::mix(Previous(0), Previous(1), t);
    InsertAt(_pos, 1, Slot{});
    InsertAt(_prev, 1, Slot{});
    InsertAt(_points, 1, Vec3(0));
    Place(1, pos, prev);
    InsertAt(_rest, 1, s);
    // The new particle was last outside where the stretch it came from was.
    if (_collidedAt.size() + 1 == _pos.size()) InsertAt(_collidedAt, 1, _pos[1]);
    if (_touching.size() + 1 == _pos.size()) InsertAt(_touching, 1, uint8_t{0});
    // The segments beyond the cursor moved one place on: the contacts they rest in go with them.
    for (Touch& touch : _contacts)
        if (touch.segment >= 1) ++touch.segment;
    _candidatesValid = false;
}

void RopeSolver::RemoveAtCursor() {
    EraseAt(_pos, 1);
    EraseAt(_prev, 1);
    EraseAt(_points, 1);
    EraseAt(_rest, 1);
    if (_collidedAt.size() == _pos.size() + 1) EraseAt(_collidedAt, 1);
    if (_touching.size() == _pos.size() + 1) EraseAt(_touching, 1);
    // Segments 0 and 1 became the cursor segment; the ones beyond moved one place back.
    for (Touch& touch : _contacts)
        if (touch.segment >= 1) --touch.segment;
    _candidatesValid = false;
}

void RopeSolver::RefreshWeights() {
    const size_t n = _pos.size();
    _weight.assign(n, 1.0f);
    _weight[0] = 0;
    switch (_endMode) {
        case EndMode::Free:
            break;
        case EndMode::Pinned:
            _weight[n - 1] = 0;
            break;
        case EndMode::Driven:
            _weight[n - 1] = _endWeight;
            break;
    }
    _pairShare.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const float sum = _weight[i] + _weight[i + 1];
        _pairShare[i] = sum > 0 ? 1.0f / sum : 0.0f;
    }
    const float ground = _settings.CollideWithGround ? _settings.GroundHeight : -INFINITY;
    _floor.resize(n);
    for (size_t i = 0; i < n; ++i)
        _floor[i] = _weight[i] > 0 ? ground : -INFINITY;
}

float RopeSolver::PathLength() const {
    float sum = 0;
    for (size_t i = 0; i + 1 < _points.size(); ++i)
        sum += glm::length(_points[i + 1] - _points[i]);
    return sum;
}

// Strain has to tell a slack rope from a taut one, and the path length alone cannot: the constraints keep
// every segment at its rest length however the rope lies, so a rope coiled on the ground and a rope pulled
// straight both add up to their rest length. What differs is the slack: rope that the end could take up
// before anything pulls. With the anchor-to-end distance D and the rest length L, the slack is max(0, L - D),
// and the taut length is the path length minus that slack:
//   - end beyond the rest length (D >= L): the path length itself, at least D, so strain >= D / L > 1;
//   - end within it (D < L): D plus the rope's elastic stretch (path length - L, close to 0 when the
//   constraints
//     hold), so a slack or sagging rope reads about D / L < 1;
//   - a straight rope at its rest length reads exactly L; the two cases meet there, so strain is continuous.
//
// Around obstacles the end is no further from the anchor than the rope's way round them: the span is then
// measured along the particles that rest against an obstacle, anchor to end, so a rope wrapped round a post
// reads as taut, not as slack by the length of its detour.
float RopeSolver::MeasuredLength() const {
    if (_points.size() < 2) return 0;
    const float path = PathLength();
    float span = 0;
    Vec3 from = _points.front();
    if (_touching.size() == _points.size())
        for (size_t i = 1; i + 1 < _points.size(); ++i)
            if (_touching[i]) {
                span += glm::length(_points[i] - from);
                from = _points[i];
            }
    span += glm::length(_points.back() - from);
    const float slack = std::max(0.0f, _restLength - span);
    return std::max(0.0f, path - slack);
}

// [SECTION] Pins

void RopeSolver::SetAnchor(const Vec3& position) {
    if (_pos.empty() || !IsFinite(position)) return;
    _anchorTarget = position;
    Place(0, position, position);
}

void RopeSolver::SetEndMode(EndMode mode) {
    if (mode == _endMode) return;
    _endMode = mode;
    if (_pos.empty()) return;
    if (mode == EndMode::Pinned) Place(_pos.size() - 1, _endTarget, _endTarget);
    RefreshWeights();
}

void RopeSolver::SetEndTarget(const Vec3& position) {
    if (!IsFinite(position)) return;
    _endTarget = position;
    if (_endMode == EndMode::Pinned && !_pos.empty()) Place(_pos.size() - 1, position, position);
}

void RopeSolver::SetEndWeight(float weight) {
    weight = std::isfinite(weight) && weight > 0 ? weight : 1.0f;
    if (weight == _endWeight) return;
    _endWeight = weight;
    if (!_pos.empty()) RefreshWeights();
}

Vec3 RopeSolver::EndVelocity(float dt) const {
    if (_points.empty() || !(dt > 0)) return Vec3(0);
    return (_points.back() - _endFrom) / dt;
}

namespace {

// Four floats in one vector register (the compilers' vector extension: SSE on x86, NEON on ARM); lane 3
// unused.
typedef float Lane4 __attribute__((vector_size(16)));

template <class S>
Lane4 Load(const S& slot) {
    static_assert(sizeof(S) == sizeof(Lane4));
    Lane4 v;
    std::memcpy(&v, &slot, sizeof v);
    return v;
}
template <class S>
void Store(S& slot, Lane4 v) {
    std::memcpy(&slot, &v, sizeof v);
}
float Dot(Lane4 a, Lane4 b) {
    const Lane4 m = a * b;
    return m[0] + m[1] + m[2];
}
float Dot3(Lane4 v) {
    return Dot(v, v);
}
Lane4 Splat(const Vec3& v) {
    return Lane4{v.x, v.y, v.z, 0};
}

}  // namespace

// [SECTION] Obstacles

namespace {

bool SameShape(const physics::WorldShape& a, const physics::WorldShape& b) {
    return a.kind == b.kind && a.center == b.center && a.axes == b.axes && a.halfExtents == b.halfExtents &&
           a.p0 == b.p0 && a.p1 == b.p1 && a.radius == b.radius;
}

// How far a particle may get from where its candidate obstacles were found before they are looked for again.
constexpr float kCandidateReach = 0.25f;

}  // namespace

void RopeSolver::SetObstacles(const std::vector<physics::WorldShape>& shapes) {
    const size_t count = std::min<size_t>(shapes.size(), std::numeric_limits<uint16_t>::max());
    // The same obstacles step after step (a rope lying among posts): the particles keep their candidates.
    if (count == _obstacles.size()) {
        bool same = true;
        for (size_t i = 0; i < count && same; ++i)
            same = SameShape(shapes[i], _obstacles[i].shape);
        if (same) return;
    }
    _obstacles.clear();
    for (size_t i = 0; i < count; ++i) {
        const physics::WorldShape& shape = shapes[i];
        const physics::Aabb box = physics::BoundsOf(shape);
        if (!box.IsFinite()) continue;
        Obstacle o{shape, box};
        if (shape.kind == physics::ShapeKind::Box) {
            o.halfThickness = std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
        } else {
            o.halfThickness = shape.radius;
            // A sphere is a capsule whose ends meet.
            o.axis = shape.kind == physics::ShapeKind::Capsule ? shape.p1 - shape.p0 : Vec3(0);
            const float length2 = glm::dot(o.axis, o.axis);
            o.inverseLength2 = length2 > 1e-12f ? 1.0f / length2 : 0.0f;
            o.base = shape.kind == physics::ShapeKind::Capsule ? shape.p0 : shape.center;
            // A capsule standing straight up, base below: a post.
            o.upright =
                shape.kind == physics::ShapeKind::Capsule && o.axis.y > 0 && o.axis.x == 0 && o.axis.z == 0;
            o.top = o.base.y + o.axis.y;
        }
        o.halfThickness = std::max(0.0f, o.halfThickness);
        _obstacles.push_back(o);
    }
    _obstacleBoxes.clear();
    _thinnest = INFINITY;
    _widestX = 0;
    for (const Obstacle& o : _obstacles) {
        _obstacleBoxes.push_back(o.box);
        _thinnest = std::min(_thinnest, o.halfThickness);
        _widestX = std::max(_widestX, o.box.max.x - o.box.min.x);
    }
    _byLeft.resize(_obstacles.size());
    for (size_t k = 0; k < _byLeft.size(); ++k)
        _byLeft[k] = static_cast<uint16_t>(k);
    std::sort(_byLeft.begin(), _byLeft.end(),
              [this](uint16_t a, uint16_t b) { return _obstacleBoxes[a].min.x < _obstacleBoxes[b].min.x; });
    _lefts.resize(_byLeft.size());
    for (size_t j = 0; j < _byLeft.size(); ++j)
        _lefts[j] = _obstacleBoxes[_byLeft[j]].min.x;
    _candidatesValid = false;
}

float RopeSolver::SafeMovePerSmallStep() const {
    const float thinnest = _thinnest;
    const float radius = std::min(ParticleRadius(false), ParticleRadius(true));
    // Half of the way to the middle of the thinnest shape: a particle pushed out afterwards always leaves by
    // the side it came in.
    return std::max(0.5f * (thinnest + radius), 0.01f);
}

void RopeSolver::FindContactCandidates(size_t i) {
    Candidates& c = _candidates[i];
    c.count = 0;
    c.originA = _pos[i];
    c.originB = _pos[i + 1];
    if (_weight[i] <= 0 && _weight[i + 1] <= 0) return;
    const float r = kCandidateReach + ParticleRadius(i + 2 == _pos.size());
    const Vec3 a = Position(i), b = Position(i + 1);
    const physics::Aabb around{glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r)};
    // Only the obstacles whose left side lies within reach of the box can overlap it: those from the one no
    // wider than the widest obstacle to the left of the box on.
    const auto first = std::lower_bound(_lefts.begin(), _lefts.end(), around.min.x - _widestX);
    for (auto j = first; j != _lefts.end() && *j <= around.max.x; ++j) {
        const uint16_t k = _byLeft[static_cast<size_t>(j - _lefts.begin())];
        if (!_obstacleBoxes[k].Overlaps(around)) continue;
        if (c.count == Candidates::kMost) {
            c.count = Candidates::kAll;  // crowded: this segment tests every obstacle
            return;
        }
        c.index[c.count++] = k;
    }
    // Pushed in the order the obstacles were given, whatever order they were found in.
    std::sort(c.index, c.index + c.count);
}

bool RopeSolver::MovedFurtherThan(const std::vector<Slot>& from, float distance) const {
    if (from.size() != _pos.size()) return true;
    const float limit = distance * distance;
    bool far = false;
    for (size_t i = 1; i < _pos.size(); ++i) {
        const Lane4 d = Load(_pos[i]) - Load(from[i]);
        far |= _weight[i] > 0 && Dot3(d) > limit;
    }
    return far;
}

namespace {

// How far `q`, a sphere of radius `r`, has to move along the unit `normal` to clear a box's extent along it.
float BoxDepthAlong(const physics::WorldShape& box, const Vec3& q, float r, const Vec3& normal) {
    float support = 0;
    for (int k = 0; k < 3; ++k)
        support += std::fabs(glm::dot(normal, box.axes[k])) * box.halfExtents[k];
    return support + r - glm::dot(q - box.center, normal);
}

// The nearest point to p of a round shape's core: a sphere's centre, a capsule's segment.
Vec3 CoreOf(const physics::WorldShape& shape, const Vec3& p) {
    return shape.kind == physics::ShapeKind::Capsule ? physics::ClosestPointOnSegment(shape.p0, shape.p1, p)
                                                     : shape.center;
}

// Where a sphere of radius r at q stands off a round shape's core, and the reach it must keep: in space, or,
// when `flat`, on the ground plane through q (the shape's cross-section at q's height), for a particle on the
// ground, which can only be pushed sideways. False when q is out of reach.
bool RoundOffset(const physics::WorldShape& shape, const Vec3& q, float r, bool flat, Vec3& offset,
                 float& reach) {
    offset = q - CoreOf(shape, q);
    reach = shape.radius + r;
    if (flat) {
        const float height2 = reach * reach - offset.y * offset.y;
        if (!(height2 > 0)) return false;
        reach = std::sqrt(height2);
        offset.y = 0;
    }
    return true;
}

// The contact of a sphere of radius r at q with a round shape (see RoundOffset): the way out and the depth.
bool RoundContact(const physics::WorldShape& shape, const Vec3& q, float r, bool flat, Vec3& normal,
                  float& depth) {
    Vec3 offset;
    float reach;
    if (!RoundOffset(shape, q, r, flat, offset, reach)) return false;
    const float distance = glm::length(offset);
    if (!(distance < reach)) return false;
    normal = distance > 1e-6f ? offset / distance : Vec3(1, 0, 0);
    depth = reach - distance;
    return true;
}

// How far q (radius r) has to move along the unit `normal` to clear a round shape (see RoundOffset).
float RoundDepthAlong(const physics::WorldShape& shape, const Vec3& q, float r, bool flat,
                      const Vec3& normal) {
    Vec3 offset;
    float reach;
    if (!RoundOffset(shape, q, r, flat, offset, reach)) return 0;
    return reach - glm::dot(offset, normal);
}

// A segment that was no deeper than this along a way at its last push was clear along it: a rope resting on a
// face was pushed out to it and has sunk in by a hair since.
constexpr float kClearBefore = 0.02f;

// The way out of a box for a segment a-b (spheres of radius ra at a, rb at b along it) that touches it. The
// ways are the separating axes of a segment and a box: the box's face normals and the directions across both
// the segment and an edge of the box. Of those the segment was clear along at its last push (`pa`-`pb`), the
// side it came in by, the one along which it has the least way to go now; of all of them when it was clear
// along none. Downward ways are left out when `onFloor`. False when none is left.
bool WayOutOfBox(const physics::WorldShape& box, const Vec3& a, const Vec3& b, const Vec3& pa, const Vec3& pb,
                 float ra, float rb, bool onFloor, Vec3& way) {
    std::array<Vec3, 6> axes;
    size_t count = 0;
    const Vec3 along = b - a;
    const float length2 = glm::dot(along, along);
    for (int k = 0; k < 3; ++k)
        axes[count++] = box.axes[k];
    for (int k = 0; k < 3; ++k) {
        const Vec3 across = glm::cross(along, box.axes[k]);
        const float across2 = glm::dot(across, across);
        // Nearly parallel to the edge: the face normals already cover it.
        if (across2 > 1e-6f * length2 && across2 > 1e-12f) axes[count++] = across / std::sqrt(across2);
    }
    float best = INFINITY, bestCameBy = INFINITY;
    Vec3 cameBy(0);
    for (size_t k = 0; k < count; ++k) {
        const Vec3& axis = axes[k];
        float support = 0;
        for (int e = 0; e < 3; ++e)
            support += std::fabs(glm::dot(axis, box.axes[e])) * box.halfExtents[e];
        const float sa = glm::dot(a - box.center, axis), sb = glm::dot(b - box.center, axis);
        const float qa = glm::dot(pa - box.center, axis), qb = glm::dot(pb - box.center, axis);
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 direction = axis * sign;
            if (onFloor && direction.y < -1e-4f) continue;
            // Both ends, with their radii, beyond the box's extent on this side.
            const float needed = support - std::min(sign * sa - ra, sign * sb - rb);
            const float neededBefore = support - std::min(sign * qa - ra, sign * qb - rb);
            if (needed < best) {
                best = needed;
                way = direction;
            }
            if (neededBefore <= kClearBefore && needed < bestCameBy) {
                bestCameBy = needed;
                cameBy = direction;
            }
        }
    }
    if (std::isfinite(bestCameBy)) way = cameBy;
    return std::isfinite(best);
}

}  // namespace

bool RopeSolver::PushSegmentOut(size_t i, const Obstacle& o, float slide, bool far) {
    const Slot &sa = _pos[i], &sb = _pos[i + 1];
    const float ra = _radius, rb = i + 2 == _pos.size() ? _endRadius : _radius;
    if (o.upright && sa.y >= o.base.y && sb.y >= o.base.y && sa.y <= o.top && sb.y <= o.top)
        return PushOffPost(i, o, sa, sb, ra, rb, slide, far);
    return PushOffShape(i, o, Position(i), Position(i + 1), ra, rb, slide, far);
}

// Kept apart from the other shapes, which take more work: the rope lies among posts far more often than it
// touches anything else.
bool RopeSolver::PushOffPost(size_t i, const Obstacle& o, const Slot& a, const Slot& b, float ra, float rb,
                             float slide, bool far) {
    // A post with the segment beside its shaft: a circle on the ground plane. Most segments near a post
    // do not touch it; the circle round the segment tells so at once.
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float mx = (a.x + b.x) * 0.5f - o.base.x, mz = (a.z + b.z) * 0.5f - o.base.z;
    const float around = o.shape.radius + std::max(ra, rb) + 0.5f * (std::fabs(dx) + std::fabs(dz));
    if (mx * mx + mz * mz > around * around) return false;
    const float len2 = dx * dx + dz * dz;
    float t =
        len2 > 1e-12f ? std::clamp(((o.base.x - a.x) * dx + (o.base.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    // The thicker end (the rope's end) may lie deeper than the point nearest the post.
    auto depthAt = [&](float at) {
        const float x = a.x + dx * at - o.base.x, z = a.z + dz * at - o.base.z;
        return o.shape.radius + ra + (rb - ra) * at - std::sqrt(x * x + z * z);
    };
    if (rb > ra && t < 1 && depthAt(1) > depthAt(t)) t = 1;
    const float qx = a.x + dx * t - o.base.x, qz = a.z + dz * t - o.base.z;
    const float reach2 = o.shape.radius + ra + (rb - ra) * t;
    const float d2 = qx * qx + qz * qz;
    if (!(d2 < reach2 * reach2)) return false;
    const float dist = std::sqrt(d2);
    Vec3 normal = dist > 1e-6f ? Vec3(qx / dist, 0, qz / dist) : Vec3(1, 0, 0);
    float depth = reach2 - dist;
    // Past halfway to the axis (the post came at the rope, or the rope moved far since the last push): it
    // goes back out the side it was on at the last push, never on through.
    if (_collidedAt.size() == _pos.size() && (far || depth > 0.5f * reach2)) {
        const Vec3 pa(_collidedAt[i].x, _collidedAt[i].y, _collidedAt[i].z);
        const Vec3 pb(_collidedAt[i + 1].x, _collidedAt[i + 1].y, _collidedAt[i + 1].z);
        const float ex = pb.x - pa.x, ez = pb.z - pa.z, elen2 = ex * ex + ez * ez;
        const float u =
            elen2 > 1e-12f ? std::clamp(((o.base.x - pa.x) * ex + (o.base.z - pa.z) * ez) / elen2, 0.0f, 1.0f)
                           : 0.0f;
        const float sx = pa.x + ex * u - o.base.x, sz = pa.z + ez * u - o.base.z;
        const float side = std::sqrt(sx * sx + sz * sz);
        if (side > 1e-6f && sx * normal.x + sz * normal.z < 0) {
            normal = Vec3(sx / side, 0, sz / side);
            // Out along that side: q clears the circle of reach2 round the axis.
            const float along = qx * normal.x + qz * normal.z;
            depth = -along + std::sqrt(std::max(0.0f, along * along - d2 + reach2 * reach2));
        }
    }
    return MoveOut(i, normal, depth, t, slide);
}

bool RopeSolver::PushOffShape(size_t i, const Obstacle& o, const Vec3& a, const Vec3& b, float ra, float rb,
                              float slide, bool far) {
    const size_t n = _pos.size();
    const bool box = o.shape.kind == physics::ShapeKind::Box;
    float t;
    Vec3 normal;
    float depth = 0;
    const float reach = std::max(ra, rb);
    const Vec3 lo = glm::min(a, b) - Vec3(reach), hi = glm::max(a, b) + Vec3(reach);
    if (hi.x < o.box.min.x || lo.x > o.box.max.x || hi.y < o.box.min.y || lo.y > o.box.max.y ||
        hi.z < o.box.min.z || lo.z > o.box.max.z)
        return false;
    t = physics::ClosestOnSegmentTo(o.shape, a, b);
    Vec3 q = a + (b - a) * t;
    float r = ra + (rb - ra) * t;
    const bool onFloor = AtFloor(i) || AtFloor(i + 1);
    const bool known = _collidedAt.size() == n;
    const Vec3 pa = known ? Vec3(_collidedAt[i].x, _collidedAt[i].y, _collidedAt[i].z) : a;
    const Vec3 pb = known ? Vec3(_collidedAt[i + 1].x, _collidedAt[i + 1].y, _collidedAt[i + 1].z) : b;
    if (box) {
        // A box is left by the side the segment came in by, along the way that is shortest for the
        // segment as a whole, not for its deepest point: a rope bent round a wall's end is pushed back
        // round the end, not across the wall to its far face, and a rope on the ground beside a wall is
        // never lifted over it.
        if (!physics::SphereContact(o.shape, q, r) && !(rb > ra && physics::SphereContact(o.shape, b, rb)))
            return false;
        if (!WayOutOfBox(o.shape, a, b, pa, pb, ra, rb, onFloor, normal)) return false;
    } else {
        // A round shape is left along the line from its core, on the ground plane for a particle on the
        // ground. The thicker end (the rope's end) may lie deeper than the point nearest the shape.
        const bool nearest = RoundContact(o.shape, q, r, onFloor, normal, depth);
        Vec3 endNormal;
        float endDepth;
        if (rb > ra && RoundContact(o.shape, b, rb, onFloor, endNormal, endDepth) &&
            (!nearest || endDepth > depth)) {
            normal = endNormal;
            depth = endDepth;
            t = 1;
            q = b;
            r = rb;
        } else if (!nearest) {
            return false;
        }
        // A segment that has moved far since the last push, or is past halfway to the core, may have
        // crossed the core's middle: it goes back out the side it came in by, never on through.
        if (known && (far || depth > 0.5f * (o.shape.radius + r))) {
            const Vec3 before = pa + (pb - pa) * physics::ClosestOnSegmentTo(o.shape, pa, pb);
            Vec3 side = before - CoreOf(o.shape, before);
            if (onFloor) side.y = 0;
            const float length = glm::length(side);
            if (length > 1e-6f && glm::dot(side, normal) < 0) {
                normal = side / length;
                depth = RoundDepthAlong(o.shape, q, r, onFloor, normal);
            }
        }
    }
    if (!box) return MoveOut(i, normal, depth, t, slide);
    // Out of a box, each end as far as it takes to clear the box's extent along the normal, so the segment
    // leaves it whole.
    const float moveA = _weight[i] > 0 ? std::max(0.0f, BoxDepthAlong(o.shape, a, ra, normal)) : 0.0f;
    const float moveB = _weight[i + 1] > 0 ? std::max(0.0f, BoxDepthAlong(o.shape, b, rb, normal)) : 0.0f;
    return MoveEnds(i, normal, moveA, moveB, t, slide);
}

bool RopeSolver::MoveOut(size_t i, const Vec3& normal, float depth, float t, float slide) {
    // Out of a round shape, the segment's point at t moves out by `depth` and the ends share the move by
    // their weights and by how near that point is to each.
    const float wa = _weight[i], wb = _weight[i + 1];
    const float share = wa * (1 - t) * (1 - t) + wb * t * t;
    if (!(share > 1e-9f) || !(depth > 0)) return false;
    const float moveA = depth / share * wa * (1 - t);
    const float moveB = depth / share * wb * t;
    return MoveEnds(i, normal, moveA, moveB, t, slide);
}

bool RopeSolver::MoveEnds(size_t i, const Vec3& normal, float moveA, float moveB, float t, float slide) {
    if (!(moveA > 0) && !(moveB > 0)) return false;
    // Both ends of a touching segment rub on the surface, the one that does not move too.
    const Lane4 n = Splat(normal);
    auto move = [&](size_t k, float by) {
        if (_weight[k] <= 0) return;
        Lane4 out = Load(_pos[k]) + n * by;
        out[1] = std::max(out[1], _floor[k]);
        // Friction: the sliding part of the particle's motion is damped, the part into the surface goes.
        const Lane4 v = out - Load(_prev[k]);
        const float into = Dot(v, n);
        Store(_pos[k], out);
        Store(_prev[k], out - ((v - n * into) * slide + n * std::max(into, 0.0f)));
    };
    move(i, moveA);
    move(i + 1, moveB);
    _touching[t < 0.5f ? i : i + 1] = 1;
    return true;
}

void RopeSolver::Collide(float slide) {
    const size_t n = _pos.size();
    if (!_candidatesValid || _candidates.size() + 1 != n) {
        _candidates.resize(n - 1);
        for (size_t i = 0; i + 1 < n; ++i)
            FindContactCandidates(i);
        _candidatesValid = true;
    }
    const float limit = kCandidateReach * kCandidateReach;
    const float safe2 = _safeMove * _safeMove;
    const bool haveLast = _collidedAt.size() == n;
    _touching.assign(n, 0);
    _contacts.clear();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (_weight[i] <= 0 && _weight[i + 1] <= 0) continue;
        Candidates& c = _candidates[i];
        // Gone beyond the reach its candidates were found for: look again from here.
        if (Dot3(Load(_pos[i]) - Load(c.originA)) > limit ||
            Dot3(Load(_pos[i + 1]) - Load(c.originB)) > limit)
            FindContactCandidates(i);
        if (c.count == 0) continue;
        const bool far = haveLast && (Dot3(Load(_pos[i]) - Load(_collidedAt[i])) > safe2 ||
                                      Dot3(Load(_pos[i + 1]) - Load(_collidedAt[i + 1])) > safe2);
        auto push = [&](size_t k) {
            if (PushSegmentOut(i, _obstacles[k], slide, far))
                _contacts.push_back(Touch{static_cast<uint32_t>(i), static_cast<uint16_t>(k)});
        };
        if (c.count == Candidates::kAll) {
            for (size_t k = 0; k < _obstacles.size(); ++k)
                push(k);
        } else {
            for (uint8_t k = 0; k < c.count; ++k)
                push(c.index[k]);
        }
    }
    _touching.front() = _touching.back() = 0;  // the pins are in the measure anyway
    _collidedAt.assign(_pos.begin(), _pos.end());
}

void RopeSolver::CollideTouching(float slide) {
    const size_t segments = _pos.size() - 1;
    for (const Touch& touch : _contacts)
        if (touch.segment < segments && touch.obstacle < _obstacles.size())
            PushSegmentOut(touch.segment, _obstacles[touch.obstacle], slide, false);
}

// [SECTION] Stepping

void RopeSolver::Step(float dt) {
    if (_pos.size() < 2 || !(dt > 0) || !std::isfinite(dt)) return;
    const int sweeps = std::clamp(_settings.Iterations, 1, kMostIterations);
    const int baseSteps = (sweeps + 1) / 2;
    int steps = baseSteps;
    _endFrom = _endAtLastStep;
    float maxStep = std::max(0.0f, _settings.MaxSpeed) * dt / static_cast<float>(steps);
    const bool obstacles = !_obstacles.empty();
    float safe = INFINITY;
    if (obstacles) {
        _radius = ParticleRadius(false);
        _endRadius = ParticleRadius(true);
        safe = _safeMove = SafeMovePerSmallStep();
        float pinMove = glm::length(_anchorTarget - _anchorFrom);
        if (_endMode != EndMode::Free) pinMove = std::max(pinMove, glm::length(_endTarget - _endFrom));
        if (!std::isfinite(pinMove)) pinMove = 0;
        constexpr int kMostSmallSteps = 64;
        steps = std::clamp(static_cast<int>(std::ceil(pinMove / safe)), baseSteps, kMostSmallSteps);
        maxStep = std::min(std::max(0.0f, _settings.MaxSpeed) * dt / static_cast<float>(steps), safe);
        if (_collidedAt.size() != _pos.size()) _collidedAt.assign(_pos.begin(), _pos.end());
    }
    const float h = dt / static_cast<float>(steps);
    float sinceCollision = 0;
    for (int k = 0; k < steps; ++k) {
        Integrate(h, static_cast<float>(k + 1) / static_cast<float>(steps), 1.0f / static_cast<float>(steps),
                  maxStep);
        Sweep(true);
        if (2 * k + 1 < sweeps || steps > baseSteps) Sweep(false);
        sinceCollision += h;
        // Out of the obstacles at the end of every step, and on the way wherever a particle has moved so far
        // since the last push that it could be past an obstacle altogether: a push tells the side a segment
        // came in by for as long as it has moved less than the obstacle is thick.
        if (obstacles && (k + 1 == steps || MovedFurtherThan(_collidedAt, 3 * safe))) {
            Collide(std::clamp(1.0f - _settings.ObstacleFriction * sinceCollision, 0.0f, 1.0f));
            sinceCollision = 0;
            // A particle between two segments that touch is pushed by both; the second push can leave it a
            // little inside what the first pushed it out of. Once more at the end, so the step ends clear.
            if (k + 1 == steps) CollideTouching(1.0f);
        } else if (obstacles) {
            // In between, the segments that rest against an obstacle are kept out of it, so that the
            // constraints never drag them deep in.
            CollideTouching(1.0f);
        }
    }
    _anchorFrom = _anchorTarget;
    RefreshPoints();
    _endAtLastStep = _points.back();
}

void RopeSolver::Integrate(float h, float progress, float portion, float maxStep) {
    const size_t n = _pos.size();
    const size_t last = n - 1;
    const float keep = std::clamp(1.0f - _settings.Damping * h, 0.0f, 1.0f);
    const float slide = std::clamp(1.0f - _settings.GroundFriction * h, 0.0f, 1.0f);
    const float maxStep2 = maxStep * maxStep;
    const Lane4 gravity = Splat(_settings.Gravity * (h * h));
    // The sweeps leave grounded particles exactly at the ground height; those slide with friction.
    const float contactY = _settings.CollideWithGround ? _settings.GroundHeight + 1e-5f : -INFINITY;
    const Lane4 onGround{keep * slide, keep, keep * slide, 0}, inAir{keep, keep, keep, 0};
    const size_t simulatedEnd = _endMode == EndMode::Free ? n : last;
    Slot* pos = _pos.data();
    Slot* prev = _prev.data();
    for (size_t i = 1; i < simulatedEnd; ++i) {
        const Lane4 p = Load(pos[i]);
        Lane4 v = (p - Load(prev[i])) * (p[1] <= contactY ? onGround : inAir);
        const float v2 = Dot3(v);
        if (v2 > maxStep2) v *= maxStep / std::sqrt(v2);
        Store(prev[i], p);
        Store(pos[i], p + v + gravity);
    }
    const Vec3 anchor = glm::mix(_anchorFrom, _anchorTarget, progress);
    Store(pos[0], Splat(anchor));
    Store(prev[0], Splat(anchor));
    switch (_endMode) {
        case EndMode::Free:
            break;
        case EndMode::Pinned: {
            const Lane4 end = Splat(glm::mix(_endFrom, _endTarget, progress));
            Store(pos[last], end);
            Store(prev[last], end);
            break;
        }
        case EndMode::Driven: {
            // The outside integrator (the physics world) has already moved the end over the whole step; each
            // small step takes its share of that move, capped like any other particle's.
            Vec3 move = (_endTarget - _endFrom) * portion;
            const float m2 = glm::dot(move, move);
            if (m2 > maxStep2) move *= maxStep / std::sqrt(m2);
            const Lane4 p = Load(pos[last]);
            Store(prev[last], p);
            Store(pos[last], p + Splat(move));
            break;
        }
    }
}

namespace {

// One sweep's view of the rope: the distance projection and the ground contact.
template <class S>
struct SweepContext {
    S* pos;
    const float* weight;
    const float* rest;
    const float* share;
    const float* floor;

    [[gnu::always_inline]] Lane4 Get(size_t i) const { return Load(pos[i]); }
    [[gnu::always_inline]] void Put(size_t i, Lane4 p) const {
        const Lane4 lowest{-INFINITY, floor[i], -INFINITY, -INFINITY};
        Store(pos[i], p > lowest ? p : lowest);
    }
    // Moves a and b (particles i and i + 1) by their weights to restore the rest length of segment i.
    [[gnu::always_inline]] void Project(size_t i, Lane4& a, Lane4& b) const {
        const Lane4 d = b - a;
        const float len2 = Dot3(d);
        if (len2 < 1e-12f) return;
        const float c = (1.0f - rest[i] / std::sqrt(len2)) * share[i];
        a += d * (c * weight[i]);
        b -= d * (c * weight[i + 1]);
    }
    void ProjectInPlace(size_t i) const {
        Lane4 a = Get(i), b = Get(i + 1);
        Project(i, a, b);
        Put(i, a);
        Put(i + 1, b);
    }
};

// A run of segments swept in one direction; the particle it carries from one segment to the next stays in a
// register.
struct Stretch {
    size_t next = 0;       // forward: the next segment; backward: one past it
    size_t remaining = 0;  // segments left
    bool forward = true;
    Lane4 carried{};
};

constexpr size_t kMaxStretches = 4;
using Stretches = std::array<Stretch, kMaxStretches>;

template <bool Forward, class S>
[[gnu::always_inline]] inline void Advance(const SweepContext<S>& ctx, Stretch& run) {
    if constexpr (Forward) {
        const size_t i = run.next++;
        Lane4 b = ctx.Get(i + 1);
        ctx.Project(i, run.carried, b);
        ctx.Put(i, run.carried);
        run.carried = b;
    } else {
        const size_t i = --run.next;
        Lane4 a = ctx.Get(i);
        ctx.Project(i, a, run.carried);
        ctx.Put(i + 1, run.carried);
        run.carried = a;
    }
}

// K stretches in lock step (alternating in direction, the first one forward when EvenForward) for as long as
// all have segments left, then each one's rest on its own.
template <size_t K, bool EvenForward, class S>
void RunStretches(const SweepContext<S>& ctx, Stretches& all) {
    std::array<Stretch, K> runs;
    size_t common = all[0].remaining;
    for (size_t c = 0; c < K; ++c) {
        runs[c] = all[c];
        common = std::min(common, runs[c].remaining);
    }
    for (size_t step = 0; step < common; ++step) {
        Advance<EvenForward>(ctx, runs[0]);
        if constexpr (K > 1) Advance<!EvenForward>(ctx, runs[1]);
        if constexpr (K > 2) Advance<EvenForward>(ctx, runs[2]);
        if constexpr (K > 3) Advance<!EvenForward>(ctx, runs[3]);
    }
    for (Stretch& run : runs) {
        for (size_t left = run.remaining - common; left > 0; --left)
            run.forward ? Advance<true>(ctx, run) : Advance<false>(ctx, run);
        if (run.remaining > 0) ctx.Put(run.next, run.carried);
    }
}

template <bool Inward, class S>
void RunAllStretches(const SweepContext<S>& ctx, Stretches& all, size_t count) {
    switch (count) {
        case 1:
            RunStretches<1, Inward>(ctx, all);
            break;
        case 2:
            RunStretches<2, Inward>(ctx, all);
            break;
        case 3:
            RunStretches<3, Inward>(ctx, all);
            break;
        default:
            RunStretches<4, Inward>(ctx, all);
            break;
    }
}

}  // namespace

void RopeSolver::Sweep(bool inward) {
    const size_t segments = _rest.size();
    const SweepContext<Slot> ctx{_pos.data(), _weight.data(), _rest.data(), _pairShare.data(), _floor.data()};
    // Enough stretches to hide the latency of a projection, each long enough to be worth it.
    const size_t count = std::clamp<size_t>(segments / 6, 1, kMaxStretches);
    std::array<size_t, kMaxStretches + 1> bound{};
    for (size_t c = 0; c <= count; ++c)
        bound[c] = c * segments / count;
    // Inward sweeps run the even stretches forward and the odd ones backward, outward sweeps the other way,
    // so neighbours either meet at their shared particle or part from it. The two segments at a shared
    // particle are projected one after the other: before the stretches where they part, after them where they
    // meet.
    auto forwardAt = [&](size_t c) { return ((c & 1) == 0) == inward; };
    std::array<size_t, kMaxStretches> meet{}, part{};
    size_t meets = 0, parts = 0;
    for (size_t c = 1; c < count; ++c) {
        if (forwardAt(c - 1) && !forwardAt(c))
            meet[meets++] = bound[c];
        else
            part[parts++] = bound[c];
    }
    for (size_t k = 0; k < parts; ++k) {
        ctx.ProjectInPlace(part[k] - 1);
        ctx.ProjectInPlace(part[k]);
    }
    Stretches runs{};
    for (size_t c = 0; c < count; ++c) {
        const size_t lo = bound[c] + (c > 0 ? 1 : 0);
        const size_t hi = bound[c + 1] - (c + 1 < count ? 1 : 0);
        Stretch& run = runs[c];
        run.forward = forwardAt(c);
        run.remaining = hi > lo ? hi - lo : 0;
        run.next = run.forward ? lo : hi;
        if (run.remaining > 0) run.carried = ctx.Get(run.next);
    }
    if (inward)
        RunAllStretches<true>(ctx, runs, count);
    else
        RunAllStretches<false>(ctx, runs, count);
    for (size_t k = 0; k < meets; ++k) {
        ctx.ProjectInPlace(meet[k] - 1);
        ctx.ProjectInPlace(meet[k]);
    }
}

}  // namespace haul::rope
