/*
 * Checks the path geometry apart from any runner or engine. A path is first given its points with
 * Assign and then fixed to a start position with Build; after that its length and the positions
 * along it can be asked for. The tests cover curves through every point, paths without extent, and
 * reuse of the same object.
 */
#include "platform/tween/tween_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace haul::test {
namespace {

using engine::Vec3;
using tween::PathType;
using tween::TweenPath;

// Walks the path in equal steps, both ends included, and returns the smallest distance to the
// point.
float NearestSample(const TweenPath& path, const Vec3& point, int samples) {
    float best = 1e9f;
    for (int i = 0; i <= samples; ++i)
        best = std::min(
            best, glm::length(path.PointAt(static_cast<float>(i) / static_cast<float>(samples)) - point));
    return best;
}

TEST(TweenPathTest, MeasuresAndVisitsEveryPoint) {
    const std::vector<Vec3> points = {{3, 0, 0}, {3, 4, 0}, {3, 4, 12}};
    for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
        SCOPED_TRACE(type == PathType::Linear ? "linear" : "catmull-rom");
        TweenPath path;
        path.Assign(points, type, 10);
        path.Build(Vec3(0));
        // The start passed to Build comes before the three given points.
        ASSERT_EQ(path.Points().size(), 4u);
        EXPECT_EQ(path.PointAt(0), Vec3(0));
        EXPECT_EQ(path.PointAt(1), points.back());
        if (type == PathType::Linear) {
            EXPECT_NEAR(path.Length(), 3 + 4 + 12, 1e-4f);
            // The parameter is a share of the length, not of the segments: 3 of 19 units reach the
            // first point.
            EXPECT_TRUE(glm::length(path.PointAt(3.0f / 19.0f) - points[0]) < 1e-4f);
        } else {
            EXPECT_GT(path.Length(), 19.0f)
                << "a curve through the points is longer than the straight segments";
        }
        // Neighbouring samples lie about this far apart, so a point on the path has a sample
        // within that distance.
        const float spacing = path.Length() / 20000.0f;
        for (const Vec3& p : points)
            EXPECT_LE(NearestSample(path, p, 20000), spacing);
    }
}

TEST(TweenPathTest, DegeneratePathsStayPut) {
    TweenPath empty;
    empty.Assign({}, PathType::CatmullRom, 10);
    empty.Build({1, 2, 3});
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_EQ(empty.PointAt(0.5f), Vec3(1, 2, 3));

    const std::vector<Vec3> same = {{1, 2, 3}, {1, 2, 3}};
    TweenPath repeated;
    repeated.Assign(same, PathType::CatmullRom, 0);  // a resolution below 1 counts as 1
    repeated.Build({1, 2, 3});
    // The start and both given points coincide and collapse into one.
    EXPECT_EQ(repeated.Points().size(), 1u);
    EXPECT_EQ(repeated.PointAt(0.7f), Vec3(1, 2, 3));
    EXPECT_EQ(repeated.Resolution(), 1);
}

TEST(TweenPathTest, ReusingAPathKeepsItsBuffers) {
    const std::vector<Vec3> points = {{1, 0, 0}, {2, 1, 0}, {3, 0, 1}, {4, 2, 2}};
    TweenPath path;
    path.Assign(points, PathType::CatmullRom, 10);
    path.Build(Vec3(0));
    const size_t capacity = path.Capacity();
    for (int i = 0; i < 5; ++i) {
        // Three points need no more room than the four before, so the capacity must not change.
        path.Assign(std::span<const Vec3>(points.data(), 3), PathType::CatmullRom, 10);
        path.Build(Vec3(static_cast<float>(i)));
        EXPECT_EQ(path.Capacity(), capacity);
    }
}

}  // namespace
}  // namespace haul::test
