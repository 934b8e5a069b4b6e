/*
 * Checks the generated meshes and the animation poses by their geometry alone, with no renderer.
 * The mesh tests build primitives and tubes, measure their vertices and pass them to
 * ExpectOutwardWinding, which judges the triangles against a direction supplied by the caller. The
 * pose tests push a few body points through the computed matrices with Apply and look at where
 * they land, so they check the movement without fixing exact matrix values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/mesh_builder.h"
#include "platform/render/pose.h"

namespace haul::test {
namespace {

using engine::Mat4;
using engine::MeshKind;
using engine::Vec3;
using engine::Vec4;
using render::MeshData;

// Front faces must wind so that cross(b - a, c - a) points into the mesh (see mesh_builder.h): checked
// against the outward direction of each triangle.
void ExpectOutwardWinding(const MeshData& m, const std::function<Vec3(const Vec3&)>& outward) {
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    size_t wrong = 0, degenerate = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        const Vec3 n = glm::cross(b - a, c - a);
        // The cross product is twice the triangle's area as a length. A collapsed triangle has no
        // direction to judge, so it is counted apart.
        if (glm::length(n) < 1e-9f) {
            ++degenerate;
            continue;
        }
        // The centroid goes to the callback. A correct cross product points inwards, so its dot
        // product with the outward direction is negative; zero counts as wrong too.
        if (glm::dot(n, outward((a + b + c) / 3.0f)) >= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    // At most a quarter of the triangles may be collapsed. The division rounds down, so a mesh of
    // two triangles may have none.
    EXPECT_LE(degenerate, m.indices.size() / 3 / 4) << "mostly degenerate triangles";
    for (const auto& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

TEST(MeshBuilderTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    const struct {
        const char* name;
        MeshKind kind;
        Vec3 extents;
        bool flat;
        Vec3 flatNormal;
    } cases[] = {
        {"box", MeshKind::Box, {0.5f, 0.5f, 0.5f}, false, {}},
        {"sphere", MeshKind::Sphere, {0.5f, 0.5f, 0.5f}, false, {}},
        {"capsule", MeshKind::Capsule, {0.5f, 1.0f, 0.5f}, false, {}},
        {"cylinder", MeshKind::Cylinder, {0.5f, 1.0f, 0.5f}, false, {}},
        {"plane", MeshKind::Plane, {5.0f, 0.0f, 5.0f}, true, {0, 1, 0}},
        {"quad", MeshKind::Quad, {0.5f, 0.5f, 0.0f}, true, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData m = render::BuildPrimitive(c.kind);
        // The bounds start inside out, so the first vertex replaces both.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Extents are half sizes around the origin: the plane's 5 means it runs from -5 to 5. One
        // distance covers the three axes at once.
        EXPECT_NEAR(glm::distance(hi, c.extents), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(lo, -c.extents), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(engine::MeshRenderer::MeshExtents(c.kind), c.extents), 0.0f, 1e-6f);
        // A flat mesh has no inside, so its facing is given as a constant. The solids are convex
        // around the origin, so there the centroid itself serves as the outward direction.
        if (c.flat)
            ExpectOutwardWinding(m, [&](const Vec3&) { return c.flatNormal; });
        else
            ExpectOutwardWinding(m, [](const Vec3& p) { return p; });
    }
}

TEST(MeshBuilderTest, TubesFollowTheLineAndSkipRepeatedPoints) {
    MeshData m;
    // The third point repeats the second. A segment between them has no direction, so the tube
    // must skip it.
    const std::vector<Vec3> line = {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 2}, {2, 0, 2}};
    render::AppendTube(line, 0.1f, 8, m);
    // Four distinct points: four rings of nine vertices, two caps of ten.
    EXPECT_EQ(m.vertices.size(), 4u * 9 + 2 * 10);
    // Every side vertex lies at the radius from the polyline.
    for (size_t i = 0; i < 4 * 9; ++i) {
        // The vertices of the rings must come before those of the caps, since the first 36 are
        // taken as the sides.
        const Vec3 p = m.vertices[i].position;
        float best = 1e9f;
        for (size_t s = 0; s + 1 < line.size(); ++s) {
            const Vec3 a = line[s], b = line[s + 1];
            const float len2 = glm::dot(b - a, b - a);
            // The nearest point is clamped to the segment's ends. The repeated point gives a
            // segment of length zero, where t = 0 avoids a division by zero.
            const float t = len2 > 0 ? glm::clamp(glm::dot(p - a, b - a) / len2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, glm::distance(p, a + (b - a) * t));
        }
        EXPECT_NEAR(best, 0.1f, 0.02f);
    }
    // A straight tube: sides face away from the axis, caps away from the ends.
    MeshData straight;
    render::AppendTube(std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 0.2f, 12, straight);
    // Side triangles span one segment, so their centroids lie a third of the way from a ring, at z
    // = 1/3 or 2/3 on the first segment. Only cap triangles come within 1e-4 of z = 0 or z = 2.
    ExpectOutwardWinding(straight, [](const Vec3& p) {
        if (p.z < 1e-4f) return Vec3(0, 0, -1);
        if (p.z > 2 - 1e-4f) return Vec3(0, 0, 1);
        return Vec3(p.x, p.y, 0);
    });
    MeshData none;
    // Two equal points leave one distinct point, which is no line, so nothing may be drawn.
    render::AppendTube(std::vector<Vec3>{{1, 1, 1}, {1, 1, 1}}, 0.2f, 12, none);
    EXPECT_TRUE(none.indices.empty());
}

// Where the body's feet (0, -1, 0) and head (0, 1, 0) go.
Vec3 Apply(const Mat4& m, Vec3 p) {
    // With w = 1 the matrix's translation moves the point as well; with 0 only its rotation and
    // scale would act.
    return Vec3(m * Vec4(p, 1.0f));
}

TEST(PoseTest, PosesMoveTheBodyTheWayTheyShould) {
    using engine::AnimatorPose;
    // These start beyond reach so that the first sample replaces them. The feet rest at y = -1,
    // which is the ground in body space.
    float lowestFeet = 1e9f, highestFeet = -1e9f;
    for (float t = 0; t < 3; t += 0.05f) {
        for (AnimatorPose p : {AnimatorPose::Idle, AnimatorPose::Run, AnimatorPose::Dance}) {
            const Vec3 feet = Apply(render::ComputePose(p, t, 0.3f).body, {0, -1, 0});
            lowestFeet = std::min(lowestFeet, feet.y);
        }
        highestFeet = std::max(highestFeet,
                               Apply(render::ComputePose(AnimatorPose::Victory, t, 0.3f).body, {0, -1, 0}).y);
    }
    // The slack of 0.001 is for rounding. The jump below must lift the feet at least 0.4 above
    // their resting height at some sampled time.
    EXPECT_GT(lowestFeet, -1.001f) << "feet sink into the ground";
    EXPECT_GT(highestFeet, -1.0f + 0.4f) << "victory jumps";

    // Running leans forward (+Z) and bobs; arms swing in opposite directions.
    const auto run = render::ComputePose(AnimatorPose::Run, 0.1f, 0.0f);
    EXPECT_GT(Apply(run.body, {0, 1, 0}).z, 0.1f);
    const float leftHand = Apply(run.arms[0], {0, -render::kArmLength, 0}).z;
    const float rightHand = Apply(run.arms[1], {0, -render::kArmLength, 0}).z;
    // The product is negative only when one hand is in front of z = 0 and the other behind it.
    EXPECT_LT(leftHand * rightHand, 0.0f);

    // Defeat slumps forward and a little down once it has settled.
    const auto defeat = render::ComputePose(AnimatorPose::Defeat, 2.0f, 0.0f);
    EXPECT_GT(Apply(defeat.body, {0, 1, 0}).z, 0.3f);
    EXPECT_LT(Apply(defeat.body, {0, 1, 0}).y, 1.0f);

    // Idle only breathes: the head stays within a few hundredths of its place.
    for (float t = 0; t < 3; t += 0.1f)
        EXPECT_NEAR(glm::distance(Apply(render::ComputePose(AnimatorPose::Idle, t, 0.5f).body, {0, 1, 0}),
                                  Vec3(0, 1, 0)),
                    0.0f, 0.06f);

    // Dancing turns the body around over time.
    const Vec3 a = Apply(render::ComputePose(AnimatorPose::Dance, 0.0f, 0.0f).body, {0, 0, 1});
    const Vec3 b = Apply(render::ComputePose(AnimatorPose::Dance, 0.5f, 0.0f).body, {0, 0, 1});
    // By rotation alone, 0.5 between two points on a circle of radius 1 is a turn of about 29
    // degrees.
    EXPECT_GT(glm::distance(a, b), 0.5f);
}

TEST(PoseTest, PhasesSpreadACrowd) {
    std::vector<float> phases;
    for (uint32_t k = 0; k < 64; ++k)
        phases.push_back(render::PhaseOf(k));
    for (float p : phases) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LT(p, 1.0f);
    }
    // std::unique finds only neighbouring equals, so the phases must be sorted first. Sorting also
    // puts the smallest in front and the largest at the back for the spread checks.
    std::sort(phases.begin(), phases.end());
    EXPECT_EQ(std::unique(phases.begin(), phases.end()), phases.end());
    EXPECT_LT(phases.front(), 0.2f);
    EXPECT_GT(phases.back(), 0.8f);
}

}  // namespace
}  // namespace haul::test
