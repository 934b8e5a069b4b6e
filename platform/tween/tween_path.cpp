#include "platform/tween/tween_path.h"

#include <algorithm>

namespace haul::tween {

using engine::Vec3;

namespace {
// Points closer than this count as the same point.
constexpr float kSamePoint = 1e-5f;
constexpr int kMaxResolution = 1000;
}  // namespace

void TweenPath::Assign(std::span<const Vec3> points, PathType type, int resolution) {
    _type = type;
    _resolution = std::clamp(resolution, 1, kMaxResolution);
    _lengths.clear();
    _points.clear();
    // Room for the start point, so Build does not grow the buffer.
    _points.reserve(points.size() + 1);
    _points.push_back(Vec3(0));
    _points.insert(_points.end(), points.begin(), points.end());
}

void TweenPath::Build(const Vec3& start) {
    if (_points.empty()) _points.push_back(start);
    _points[0] = start;
    // A Catmull-Rom segment between two equal points is not empty: its end tangents make it a small loop.
    // Repeated points are therefore dropped; the path still visits every distinct point in order.
    size_t kept = 1;
    for (size_t i = 1; i < _points.size(); ++i) {
        if (glm::length(_points[i] - _points[kept - 1]) > kSamePoint) _points[kept++] = _points[i];
    }
    _points.resize(kept);

    _lengths.clear();
    _lengths.push_back(0.0f);
    _hint = 0;
    if (_points.size() < 2) return;
    const size_t segments = _points.size() - 1;
    const int samples = _type == PathType::Linear ? 1 : _resolution;
    _lengths.reserve(segments * static_cast<size_t>(samples) + 1);
    float total = 0;
    for (size_t s = 0; s < segments; ++s) {
        Vec3 previous = _points[s];
        for (int k = 1; k <= samples; ++k) {
            Vec3 p = k == samples ? _points[s + 1]
                                  : Evaluate(s, static_cast<float>(k) / static_cast<float>(samples));
            total += glm::length(p - previous);
            _lengths.push_back(total);
            previous = p;
        }
    }
}

TweenPath::Segment TweenPath::SegmentAt(size_t segment) const {
    const Vec3& p1 = _points[segment];
    const Vec3& p2 = _points[segment + 1];
    // The curve's ends get mirrored neighbours, so the first and last segments leave and arrive straight.
    const Vec3 p0 = segment > 0 ? _points[segment - 1] : p1 + (p1 - p2);
    const Vec3 p3 = segment + 2 < _points.size() ? _points[segment + 2] : p2 + (p2 - p1);
    return Segment{p0, p1, p2, p3};
}

Vec3 TweenPath::Segment::At(float u) const {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vec3 TweenPath::Segment::Tangent(float u) const {
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u);
}

Vec3 TweenPath::Evaluate(size_t segment, float u) const {
    if (_type == PathType::Linear) return _points[segment] + (_points[segment + 1] - _points[segment]) * u;
    return SegmentAt(segment).At(u);
}

Vec3 TweenPath::PointAt(float fraction) const {
    if (_points.empty()) return Vec3(0);
    if (_lengths.size() < 2 || !(fraction > 0)) return _points.front();
    if (fraction >= 1) return _points.back();
    const float target = fraction * _lengths.back();
    // The sample interval that holds the target distance: usually the one of the previous call, as a tween
    // moves on a little each frame.
    size_t sample = _hint;
    if (!(sample + 1 < _lengths.size() && _lengths[sample] <= target && target <= _lengths[sample + 1])) {
        auto it = std::lower_bound(_lengths.begin() + 1, _lengths.end(), target);
        if (it == _lengths.end()) return _points.back();
        sample = static_cast<size_t>(it - _lengths.begin()) - 1;
        _hint = sample;
    }
    const float span = _lengths[sample + 1] - _lengths[sample];
    const float within = span > 0 ? (target - _lengths[sample]) / span : 0.0f;
    const size_t perSegment = _type == PathType::Linear ? 1 : static_cast<size_t>(_resolution);
    const size_t segment = sample / perSegment;
    const float step = 1.0f / static_cast<float>(perSegment);
    const float from = static_cast<float>(sample % perSegment) * step;
    if (_type == PathType::Linear) return Evaluate(segment, from + within * step);

    // The curve's parametric speed changes inside a sample, so the parameter is not simply interpolated: a
    // few Newton steps find the point whose distance from the sample's start is the distance still to go, the
    // same measure the length table was built with. That keeps the speed even at coarse resolutions.
    const Segment curve = SegmentAt(segment);
    const Vec3 start = curve.At(from);
    const float distance = target - _lengths[sample];
    float u = from + within * step;
    for (int i = 0; i < 2; ++i) {
        const Vec3 offset = curve.At(u) - start;
        const float length = glm::length(offset);
        if (length < 1e-9f) break;
        const float slope = glm::dot(offset, curve.Tangent(u)) / length;
        if (!(slope > 1e-9f)) break;
        u = std::clamp(u - (length - distance) / slope, from, from + step);
    }
    return curve.At(u);
}

}  // namespace haul::tween
