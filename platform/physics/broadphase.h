#pragma once
// Broadphase of the physics world: a uniform grid stored as a spatial hash, rebuilt from the colliders' world
// boxes. Finding the overlapping pairs and answering box and ray queries costs about the number of boxes
// (plus the pairs found), instead of the number of boxes squared.
//
// The cell size follows the boxes (twice the median box size). A box that would cover more than
// kMaxCellsPerBox cells (a ground plane, a huge trigger) is kept on a short list that every pair search and
// query looks at directly. Each box is entered a hair larger than it is, so that rounding at cell borders can
// never hide it from a query; overlap itself is always tested on the exact boxes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/shapes.h"

namespace haul::physics {

class SpatialHashGrid {
public:
    static constexpr int kMaxCellsPerBox = 64;

    // Rebuilds over `boxes`; the index of a box is its id in every callback.
    void Build(const std::vector<Aabb>& boxes);
    void Clear();

    size_t BoxCount() const { return _boxes.size(); }
    float CellSize() const { return _cell; }
    size_t LargeBoxCount() const { return _large.size(); }

    // Calls pair(a, b), a < b, exactly once for every two boxes that overlap (touching counts).
    template <class F>
    void ForEachOverlappingPair(F&& pair) const;

    // Calls visit(id) once for every box that overlaps `box`.
    template <class F>
    void Query(const Aabb& box, F&& visit) const;

    // Calls visit(id) at least once for every box that a sphere of `radius` swept from `origin` along the
    // unit `direction` for `maxDistance` could touch, nearest cells first. visit returns the distance of the
    // best hit found so far (infinity while there is none); cells beyond it, or beyond `knownBest`, are not
    // visited.
    template <class F>
    void QueryRay(const Vec3& origin, const Vec3& direction, float maxDistance, float radius, F&& visit,
                  float knownBest = std::numeric_limits<float>::infinity()) const;

private:
    struct CellCoord {
        int32_t x, y, z;
        friend bool operator==(const CellCoord&, const CellCoord&) = default;
    };
    struct Entry {
        CellCoord cell;
        uint32_t id;
    };

    // floor((p - origin) / cell) per axis, clamped far outside any grid (NaN goes low); no libm floor call,
    // which this runs too often for.
    static int32_t ToCell(float v) {
        constexpr float kLimit = float(1 << 30);
        if (!(v > -kLimit)) return -(1 << 30);
        if (v > kLimit) return 1 << 30;
        int32_t i = static_cast<int32_t>(v);
        return v < static_cast<float>(i) ? i - 1 : i;
    }
    CellCoord CellOf(const Vec3& p) const {
        const Vec3 f = (p - _origin) * _invCell;
        return {ToCell(f.x), ToCell(f.y), ToCell(f.z)};
    }
    uint32_t Bucket(const CellCoord& c) const {
        uint32_t h = static_cast<uint32_t>(c.x) * 73856093u ^ static_cast<uint32_t>(c.y) * 19349663u ^
                     static_cast<uint32_t>(c.z) * 83492791u;
        return h & _mask;
    }
    uint32_t NextStamp() const;
    template <class F>
    void VisitCell(const CellCoord& c, F&& visit) const;

    std::vector<Aabb> _boxes;
    std::vector<CellCoord> _lowCell;  // per id: the cell of the box's low corner
    std::vector<uint8_t> _isLarge;
    std::vector<uint32_t> _large;
    std::vector<Entry> _entries;         // grouped by bucket
    std::vector<uint32_t> _bucketStart;  // bucket b holds _entries[_bucketStart[b] .. _bucketStart[b + 1])
    uint32_t _mask = 0;
    Vec3 _origin{0};
    float _cell = 1;
    float _invCell = 1;
    CellCoord _dims{0, 0, 0};  // cells per axis covered by the grid's boxes
    Aabb _gridBounds;          // of the boxes in the grid (not the large ones)
    struct Range {
        CellCoord lo, hi;
    };
    // Kept between builds so that rebuilding every step does not allocate.
    std::vector<float> _scratchSizes;
    std::vector<Range> _scratchRanges;
    std::vector<uint32_t> _scratchFill;
    mutable std::vector<uint32_t> _stamp;  // per id: last query that visited it
    mutable uint32_t _stampCounter = 0;
};

// The reference the grid is held to: every pair of boxes tested, a < b.
template <class F>
void ForEachOverlappingPairBruteForce(const std::vector<Aabb>& boxes, F&& pair) {
    const uint32_t n = static_cast<uint32_t>(boxes.size());
    for (uint32_t a = 0; a < n; ++a)
        for (uint32_t b = a + 1; b < n; ++b)
            if (boxes[a].Overlaps(boxes[b])) pair(a, b);
}

// Entry distance of the ray into `box`, or a negative value when it misses within [0, maxDistance].
float RayEntersBox(const Aabb& box, const Vec3& origin, const Vec3& direction, float maxDistance);

// --- templates
// -------------------------------------------------------------------------------------------------

template <class F>
void SpatialHashGrid::ForEachOverlappingPair(F&& pair) const {
    const size_t buckets = _bucketStart.empty() ? 0 : _bucketStart.size() - 1;
    for (size_t b = 0; b < buckets; ++b) {
        const uint32_t begin = _bucketStart[b], end = _bucketStart[b + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const Entry& ei = _entries[i];
            const Aabb& bi = _boxes[ei.id];
            for (uint32_t j = i + 1; j < end; ++j) {
                const Entry& ej = _entries[j];
                if (!(ei.cell == ej.cell)) continue;
                const Aabb& bj = _boxes[ej.id];
                if (!bi.Overlaps(bj)) continue;
                // Boxes that share several cells meet in each: only the cell holding the low corner of their
                // overlap reports them (floor being monotonic, that cell is the larger low cell per axis).
                const CellCoord& li = _lowCell[ei.id];
                const CellCoord& lj = _lowCell[ej.id];
                if (std::max(li.x, lj.x) != ei.cell.x || std::max(li.y, lj.y) != ei.cell.y ||
                    std::max(li.z, lj.z) != ei.cell.z)
                    continue;
                pair(std::min(ei.id, ej.id), std::max(ei.id, ej.id));
            }
        }
    }
    const uint32_t n = static_cast<uint32_t>(_boxes.size());
    for (size_t k = 0; k < _large.size(); ++k) {
        const uint32_t a = _large[k];
        const Aabb& ba = _boxes[a];
        for (uint32_t b = 0; b < n; ++b) {
            if (_isLarge[b] && b <= a) continue;  // large pairs once
            if (b == a || !ba.Overlaps(_boxes[b])) continue;
            pair(std::min(a, b), std::max(a, b));
        }
    }
}

template <class F>
void SpatialHashGrid::VisitCell(const CellCoord& c, F&& visit) const {
    const uint32_t b = Bucket(c);
    for (uint32_t i = _bucketStart[b], end = _bucketStart[b + 1]; i < end; ++i)
        if (_entries[i].cell == c) visit(_entries[i].id);
}

template <class F>
void SpatialHashGrid::Query(const Aabb& box, F&& visit) const {
    const uint32_t stamp = NextStamp();
    for (uint32_t id : _large)
        if (_boxes[id].Overlaps(box)) visit(id);
    if (_entries.empty() || !box.Overlaps(_gridBounds)) return;
    CellCoord lo = CellOf(glm::max(box.min, _gridBounds.min));
    CellCoord hi = CellOf(glm::min(box.max, _gridBounds.max));
    const double cells = (double(hi.x) - lo.x + 1) * (double(hi.y) - lo.y + 1) * (double(hi.z) - lo.z + 1);
    if (cells > double(_entries.size())) {
        // A query box larger than the whole table: scanning the boxes is cheaper than walking its cells.
        for (uint32_t id = 0; id < _boxes.size(); ++id)
            if (!_isLarge[id] && _boxes[id].Overlaps(box)) visit(id);
        return;
    }
    for (int32_t x = lo.x; x <= hi.x; ++x)
        for (int32_t y = lo.y; y <= hi.y; ++y)
            for (int32_t z = lo.z; z <= hi.z; ++z)
                VisitCell(CellCoord{x, y, z}, [&](uint32_t id) {
                    if (_stamp[id] == stamp) return;
                    _stamp[id] = stamp;
                    if (_boxes[id].Overlaps(box)) visit(id);
                });
}

template <class F>
void SpatialHashGrid::QueryRay(const Vec3& origin, const Vec3& direction, float maxDistance, float radius,
                               F&& visit, float knownBest) const {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const uint32_t stamp = NextStamp();
    float best = knownBest;
    for (uint32_t id : _large)
        best = std::min(best, visit(id));
    if (_entries.empty()) return;
    const Aabb reach = _gridBounds.Inflated(radius);
    const float t0 = RayEntersBox(reach, origin, direction, maxDistance);
    if (t0 < 0) return;
    // Where the ray leaves the grid (or its length ends).
    float t1 = std::min(maxDistance, kInf);
    for (int i = 0; i < 3; ++i) {
        if (direction[i] > 0) t1 = std::min(t1, (reach.max[i] - origin[i]) / direction[i]);
        if (direction[i] < 0) t1 = std::min(t1, (reach.min[i] - origin[i]) / direction[i]);
    }
    const int32_t k = radius > 0 ? static_cast<int32_t>(std::ceil(radius * _invCell)) : 0;
    const Vec3 start = origin + direction * t0;
    CellCoord c = CellOf(start);
    int32_t cell[3] = {c.x, c.y, c.z};
    const int32_t dims[3] = {_dims.x, _dims.y, _dims.z};
    int32_t step[3];
    float tMax[3], tDelta[3];
    for (int i = 0; i < 3; ++i) {
        cell[i] = std::clamp(cell[i], -k - 1, dims[i] + k);
        if (direction[i] > 0) {
            step[i] = 1;
            tMax[i] = (_origin[i] + float(cell[i] + 1) * _cell - origin[i]) / direction[i];
            tDelta[i] = _cell / direction[i];
        } else if (direction[i] < 0) {
            step[i] = -1;
            tMax[i] = (_origin[i] + float(cell[i]) * _cell - origin[i]) / direction[i];
            tDelta[i] = -_cell / direction[i];
        } else {
            step[i] = 0;
            tMax[i] = kInf;
            tDelta[i] = kInf;
        }
    }
    float tEnter = t0;
    const long guard = long(dims[0]) + dims[1] + dims[2] + 6L * (k + 2);
    for (long n = 0; n <= guard; ++n) {
        if (tEnter > best) break;
        for (int32_t x = cell[0] - k; x <= cell[0] + k; ++x)
            for (int32_t y = cell[1] - k; y <= cell[1] + k; ++y)
                for (int32_t z = cell[2] - k; z <= cell[2] + k; ++z)
                    VisitCell(CellCoord{x, y, z}, [&](uint32_t id) {
                        if (_stamp[id] == stamp) return;
                        _stamp[id] = stamp;
                        best = std::min(best, visit(id));
                    });
        int axis = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        if (!(tMax[axis] <= t1)) break;
        tEnter = tMax[axis];
        cell[axis] += step[axis];
        tMax[axis] += tDelta[axis];
        if (cell[axis] < -k - 1 || cell[axis] > dims[axis] + k) break;
    }
}

}  // namespace haul::physics
