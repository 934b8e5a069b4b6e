/*
 * Sorts boxes into the cells of a hashed uniform grid and holds the ray test and visit stamps that
 * its queries use. Build first derives a cell size, then gives each box a cell range or puts it on
 * the large list, and finally writes the cell entries bucket by bucket. Queries read the tables it
 * leaves, so they see the boxes as they were at the last Build.
 */
#include "platform/physics/broadphase.h"

#include <bit>

namespace haul::physics {
namespace {

// Cells per axis at most; with it every cell coordinate of a box in the grid stays a small integer.
constexpr float kMaxCellsPerAxis = 65536;
constexpr float kPadShare = 1e-3f;  // of a cell: how much larger than itself each box is entered

float MaxExtent(const Aabb& b) {
    Vec3 e = b.max - b.min;
    return std::max(e.x, std::max(e.y, e.z));
}

}  // namespace

// Slab test: intersects the ray's distance intervals between each pair of faces. A box from x = 2
// to 4, hit along +x from 0, gives 2; an origin inside gives 0.
float RayEntersBox(const Aabb& box, const Vec3& origin, const Vec3& direction, float maxDistance) {
    float tmin = 0, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab has no crossing to divide for, so only its origin decides.
        if (direction[i] == 0) {
            if (origin[i] < box.min[i] || origin[i] > box.max[i]) return -1;
            continue;
        }
        float inv = 1.0f / direction[i];
        float a = (box.min[i] - origin[i]) * inv;
        float b = (box.max[i] - origin[i]) * inv;
        if (a > b) std::swap(a, b);
        tmin = std::max(tmin, a);
        tmax = std::min(tmax, b);
        // Negated so that a NaN maxDistance counts as a miss.
        if (!(tmin <= tmax)) return -1;
    }
    return tmin;
}

void SpatialHashGrid::Clear() {
    _boxes.clear();
    _lowCell.clear();
    _isLarge.clear();
    _large.clear();
    _entries.clear();
    _bucketStart.clear();
    _mask = 0;
    _dims = {0, 0, 0};
    _gridBounds = {};
}

uint32_t SpatialHashGrid::NextStamp() const {
    if (_stamp.size() != _boxes.size()) _stamp.assign(_boxes.size(), 0);
    // On wrap-around old stamps could equal new ones and hide boxes, so they are wiped. Zero is
    // skipped because it marks a box not yet visited.
    if (++_stampCounter == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _stampCounter = 1;
    }
    return _stampCounter;
}

void SpatialHashGrid::Build(const std::vector<Aabb>& boxes) {
    Clear();
    _boxes = boxes;
    const size_t n = boxes.size();
    _isLarge.assign(n, 0);
    _lowCell.assign(n, CellCoord{0, 0, 0});
    _stamp.assign(n, 0);

    // Cell size from the finite boxes: twice the median size, but never so small that the grid would need
    // more than kMaxCellsPerAxis cells along an axis.
    std::vector<float>& sizes = _scratchSizes;
    sizes.clear();
    Aabb all{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max())};
    for (const Aabb& b : boxes) {
        // Inverted and non-finite boxes would distort the cell size; the second loop puts them on
        // the large list.
        if (!b.IsFinite() || !(b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z)) continue;
        sizes.push_back(MaxExtent(b));
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
    }
    if (sizes.empty()) {
        for (uint32_t id = 0; id < n; ++id) {
            _isLarge[id] = 1;
            _large.push_back(id);
        }
        return;
    }
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                     sizes.end());
    const float median = sizes[sizes.size() / 2];
    const float span = MaxExtent(all);
    // With a median of 1 and a span of 1000 the cell is 2. The 1e-4 floor keeps point-sized boxes
    // from giving a zero cell.
    _cell = std::max({2 * median, span / (kMaxCellsPerAxis - 4), 1e-4f});
    // The span of huge finite boxes can overflow to infinity, which would spoil the padding and
    // origin.
    if (!std::isfinite(_cell)) _cell = std::numeric_limits<float>::max();
    _invCell = 1.0f / _cell;
    const float pad = _cell * kPadShare;
    // Two pads below the lowest corner, so that even a padded box starts at a non-negative cell.
    _origin = all.min - Vec3(2 * pad);

    // Cell ranges, then the entries grouped by bucket (a counting sort).
    std::vector<Range>& ranges = _scratchRanges;
    ranges.resize(n);
    size_t total = 0;
    Aabb gridBounds{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max())};
    for (uint32_t id = 0; id < n; ++id) {
        const Aabb& b = boxes[id];
        bool valid = b.IsFinite() && b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z;
        if (valid) {
            Range r{CellOf(b.min - Vec3(pad)), CellOf(b.max + Vec3(pad))};
            // Computed in double because the product could overflow an integer.
            const double cells =
                (double(r.hi.x) - r.lo.x + 1) * (double(r.hi.y) - r.lo.y + 1) * (double(r.hi.z) - r.lo.z + 1);
            if (cells <= kMaxCellsPerBox) {
                ranges[id] = r;
                // Taken from the unpadded corner, since pair reporting compares it with the low
                // corner of the exact overlap.
                _lowCell[id] = CellOf(b.min);
                total += static_cast<size_t>(cells);
                gridBounds.min = glm::min(gridBounds.min, b.min);
                gridBounds.max = glm::max(gridBounds.max, b.max);
                continue;
            }
        }
        _isLarge[id] = 1;
        _large.push_back(id);
    }
    if (total == 0) return;
    _gridBounds = gridBounds.Inflated(pad);
    CellCoord hi = CellOf(_gridBounds.max);
    _dims = {hi.x + 1, hi.y + 1, hi.z + 1};

    // A power of two lets a mask replace the modulo: 100 entries ask for 200 buckets and get 256.
    const uint32_t buckets = std::bit_ceil(static_cast<uint32_t>(std::max<size_t>(16, total * 2)));
    _mask = buckets - 1;
    _bucketStart.assign(buckets + 1, 0);
    for (uint32_t id = 0; id < n; ++id) {
        if (_isLarge[id]) continue;
        const Range& r = ranges[id];
        for (int32_t x = r.lo.x; x <= r.hi.x; ++x)
            for (int32_t y = r.lo.y; y <= r.hi.y; ++y)
                for (int32_t z = r.lo.z; z <= r.hi.z; ++z)
                    ++_bucketStart[Bucket({x, y, z}) + 1];
    }
    // Counts were stored one slot up, so the running sum yields start offsets: counts 2, 0, 3
    // become 0, 2, 2, 5.
    for (uint32_t b = 0; b < buckets; ++b)
        _bucketStart[b + 1] += _bucketStart[b];
    _entries.resize(total);
    std::vector<uint32_t>& fill = _scratchFill;
    fill.assign(_bucketStart.begin(), _bucketStart.end() - 1);
    for (uint32_t id = 0; id < n; ++id) {
        if (_isLarge[id]) continue;
        const Range& r = ranges[id];
        for (int32_t x = r.lo.x; x <= r.hi.x; ++x)
            for (int32_t y = r.lo.y; y <= r.hi.y; ++y)
                for (int32_t z = r.lo.z; z <= r.hi.z; ++z) {
                    // The cell is stored with the id because different cells can share a bucket.
                    CellCoord c{x, y, z};
                    _entries[fill[Bucket(c)]++] = Entry{c, id};
                }
    }
}

}  // namespace haul::physics
