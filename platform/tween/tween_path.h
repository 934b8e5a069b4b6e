#pragma once
// A path through points for path tweens: straight segments or a Catmull-Rom curve, measured once so that a
// tween can travel it at constant speed. Each segment is sampled `resolution` times; the samples' cumulative
// lengths map a fraction of the whole length back to a point on the curve. The curve passes through every
// point.
//
// The runner keeps paths in a pool; Assign/Build reuse the buffers' capacity, so a warmed-up pool does not
// allocate.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/core/math.h"

namespace haul::tween {

enum class PathType : uint8_t { Linear, CatmullRom };

class TweenPath {
public:
    // Stores the points to visit; the start point is added later by Build (the tween starts from wherever its
    // object is when it begins to play).
    void Assign(std::span<const engine::Vec3> points, PathType type, int resolution);
    // Puts `start` in front of the points, drops points that repeat their predecessor and measures the path.
    void Build(const engine::Vec3& start);

    // The point `fraction` (clamped to [0, 1]) of the way along the measured length.
    engine::Vec3 PointAt(float fraction) const;
    float Length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    // The points the path passes through, start included once built.
    const std::vector<engine::Vec3>& Points() const { return _points; }
    PathType Type() const { return _type; }
    int Resolution() const { return _resolution; }
    size_t Capacity() const { return _points.capacity() + _lengths.capacity(); }

private:
    struct Segment {
        engine::Vec3 p0, p1, p2, p3;
        engine::Vec3 At(float u) const;
        engine::Vec3 Tangent(float u) const;
    };
    Segment SegmentAt(size_t segment) const;
    engine::Vec3 Evaluate(size_t segment, float u) const;

    std::vector<engine::Vec3> _points;
    std::vector<float> _lengths;  // cumulative length at each sample: segments * resolution + 1 entries
    mutable size_t _hint = 0;     // the sample interval of the last PointAt
    PathType _type = PathType::CatmullRom;
    int _resolution = 10;
};

}  // namespace haul::tween
