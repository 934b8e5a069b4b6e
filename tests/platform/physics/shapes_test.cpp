/*
 * Checks overlap tests and sphere casts on spheres, boxes and capsules, first on hand-worked
 * cases, then on seeded random shapes. Overlaps are judged by the normal and depth they report:
 * against known values in the table, and on random pairs by whether moving one shape by them parts
 * the two. Casts are compared with a slow march that samples SignedDistance along the ray, so a
 * change to that function shifts the reference too. The random tests also demand a minimum number
 * of hits, so that they can't pass by checking next to nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/physics/shapes.h"

namespace haul::test {
namespace {

using physics::CastHit;
using physics::Contact;
using physics::Quat;
using physics::Vec3;
using physics::WorldShape;

// Euler angles in degrees, applied Z, then X, then Y, as content writes rotations.
Quat EulerDegrees(Vec3 euler) {
    return glm::angleAxis(glm::radians(euler.y), Vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(euler.x), Vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(euler.z), Vec3(0, 0, 1));
}

WorldShape Sphere(Vec3 c, float r) {
    return WorldShape::Sphere(c, r);
}
// Half extents come before the rotation here, the reverse of WorldShape::Box, so that unturned
// boxes can leave the rotation out.
WorldShape Box(Vec3 c, Vec3 half, Vec3 euler = Vec3(0)) {
    return WorldShape::Box(c, EulerDegrees(euler), half);
}
WorldShape Capsule(Vec3 a, Vec3 b, float r) {
    return WorldShape::Capsule(a, b, r);
}

// Each case runs in both orders: swapping the shapes must flip the normal and keep the depth.
TEST(PhysicsShapesTest, OverlapNormalsAndDepthsPerPairOfKinds) {
    // Half the diagonal of a face of side 2. A box turned 45 degrees reaches this far down, so in
    // the last case its lower edge is at 1 + s2 - 0.1 - s2 = 0.9, which is 0.1 inside the box
    // whose top is at 1.
    const float s2 = std::sqrt(2.0f);
    // Depth is the way out along the normal. The sphere centred at x = 0.8 in the box is 0.2 from
    // the face and has radius 0.1, so 0.3; the tipped capsule reaches down to 0.8 - 0.5 = 0.3
    // under a top at 0.5, so 0.2. The sphere beyond the corner is off by 0.4 on each axis, but 0.4
    // * sqrt(3) = 0.69 exceeds its radius of 0.6. The turned boxes' centres are 2.69 apart along a
    // face normal, more than the 1 + 1 their faces reach.
    const struct {
        const char* name;
        WorldShape a, b;
        bool overlap;
        Vec3 normal;  // from a towards b
        float depth;
    } cases[] = {
        {"spheres apart", Sphere(Vec3(0), 1), Sphere(Vec3(2.1f, 0, 0), 1), false, {}, 0},
        {"spheres overlapping", Sphere(Vec3(0), 1), Sphere(Vec3(0, 1.8f, 0), 1), true, Vec3(0, 1, 0), 0.2f},
        {"sphere on a box face", Box(Vec3(0), Vec3(1)), Sphere(Vec3(0, 0, 1.4f), 0.5f), true, Vec3(0, 0, 1),
         0.1f},
        {"sphere beyond a box corner",
         Box(Vec3(0), Vec3(1)),
         Sphere(Vec3(1.4f, 1.4f, 1.4f), 0.6f),
         false,
         {},
         0},
        {"sphere centre inside a box", Box(Vec3(0), Vec3(1, 1, 1)), Sphere(Vec3(0.8f, 0, 0), 0.1f), true,
         Vec3(1, 0, 0), 0.3f},
        {"sphere against a capsule side", Capsule(Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f),
         Sphere(Vec3(0.9f, 0.5f, 0), 0.5f), true, Vec3(1, 0, 0), 0.1f},
        {"crossed capsules", Capsule(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.5f),
         Capsule(Vec3(0, 0.9f, -1), Vec3(0, 0.9f, 1), 0.5f), true, Vec3(0, 1, 0), 0.1f},
        {"capsule lying on a box", Box(Vec3(0), Vec3(2, 0.5f, 2)),
         Capsule(Vec3(-1, 0.9f, 0), Vec3(1, 0.9f, 0), 0.5f), true, Vec3(0, 1, 0), 0.1f},
        {"capsule along a box face, just apart",
         Box(Vec3(0), Vec3(2, 0.5f, 2)),
         Capsule(Vec3(-1, 1.05f, 0), Vec3(1, 1.05f, 0), 0.5f),
         false,
         {},
         0},
        {"capsule tipped onto a box", Capsule(Vec3(0, 3, 0), Vec3(0.3f, 0.8f, 0), 0.5f),
         Box(Vec3(0), Vec3(1, 0.5f, 1)), true, Vec3(0, -1, 0), 0.2f},
        {"boxes face to face", Box(Vec3(0), Vec3(1)), Box(Vec3(0, 0, 1.9f), Vec3(1)), true, Vec3(0, 0, 1),
         0.1f},
        // Their bounds overlap, but their turned faces keep them apart.
        {"turned boxes edge to edge, apart",
         Box(Vec3(0), Vec3(1), Vec3(0, 45, 0)),
         Box(Vec3(1.9f, 0, 1.9f), Vec3(1), Vec3(0, 45, 0)),
         false,
         {},
         0},
        {"box turned onto its edge over a box", Box(Vec3(0), Vec3(1)),
         Box(Vec3(0, 1 + s2 - 0.1f, 0), Vec3(1), Vec3(45, 0, 0)), true, Vec3(0, 1, 0), 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Contact ab, ba;
        ASSERT_EQ(physics::ShapesOverlap(c.a, c.b, &ab), c.overlap);
        ASSERT_EQ(physics::ShapesOverlap(c.b, c.a, &ba), c.overlap);
        if (!c.overlap) continue;
        EXPECT_NEAR(glm::length(ab.normal - c.normal), 0, 1e-3f)
            << ab.normal.x << " " << ab.normal.y << " " << ab.normal.z;
        EXPECT_NEAR(ab.depth, c.depth, 1e-3f);
        EXPECT_NEAR(glm::length(ba.normal + c.normal), 0, 1e-3f);
        EXPECT_NEAR(ba.depth, c.depth, 1e-3f);
    }
}

// Draws in a fixed order (argument evaluation order is unspecified), so every compiler sees the same shapes.
WorldShape RandomShape(std::mt19937& rng, int kind) {
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto vec = [&](float lo, float hi) {
        Vec3 v;
        for (int i = 0; i < 3; ++i)
            v[i] = u(lo, hi);
        return v;
    };
    const Vec3 c = vec(-1, 1);
    switch (kind % 3) {
        case 0:
            return Sphere(c, u(0.2f, 1.2f));
        case 1: {
            const Vec3 half = vec(0.1f, 1);
            return Box(c, half, vec(0, 360));
        }
        default: {
            // The small y offset keeps an all-zero draw from being normalised, which would divide
            // by zero.
            const Vec3 axis = glm::normalize(vec(-1, 1) + Vec3(0, 0.01f, 0));
            // A half length of 0 leaves a capsule that is just a sphere.
            const float half = u(0, 1);
            return Capsule(c - axis * half, c + axis * half, u(0.2f, 0.8f));
        }
    }
}

// Pushing the second shape out along the contact normal by the depth separates the two, whatever the kinds.
TEST(PhysicsShapesTest, ContactsPushShapesApartOnRandomPairs) {
    std::mt19937 rng(99);
    int overlapping = 0;
    for (int i = 0; i < 900; ++i) {
        // i and i / 3 run through all nine ordered pairings of kinds in every nine rounds, so each
        // pairing gets 100 tries. a is initialised before b, which keeps the draws in order.
        const WorldShape a = RandomShape(rng, i), b = RandomShape(rng, i / 3);
        Contact contact;
        if (!physics::ShapesOverlap(a, b, &contact)) continue;
        ++overlapping;
        SCOPED_TRACE(::testing::Message() << "pair " << i << " kinds " << i % 3 << "/" << i / 3 % 3);
        EXPECT_NEAR(glm::length(contact.normal), 1, 1e-4f);
        EXPECT_GE(contact.depth, 0);
        // Moved by the exact depth the two would still touch, and rounding would decide the
        // answer; the extra 2e-3 settles it.
        EXPECT_FALSE(physics::ShapesOverlap(a, b.Translated(contact.normal * (contact.depth + 2e-3f))))
            << "depth " << contact.depth << " normal " << contact.normal.x << " " << contact.normal.y << " "
            << contact.normal.z << " a " << a.center.x << " " << a.center.y << " " << a.center.z << " b "
            << b.center.x << " " << b.center.y << " " << b.center.z;
    }
    EXPECT_GT(overlapping, 300);
}

// Casts against a reference that marches the swept sphere along the ray in small steps.
TEST(PhysicsShapesTest, CastsMatchAMarchedReferenceOnRandomShapesAndRays) {
    std::mt19937 rng(5);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const float step = 1e-3f, length = 8;
    int hits = 0, checked = 0;
    for (int i = 0; i < 450; ++i) {
        const WorldShape shape = RandomShape(rng, i);
        const float radius = i % 3 == 0 ? 0.0f : u(0.05f, 1);
        Vec3 origin(0, 0, -4);
        origin.x = u(-4, 4);
        origin.y = u(-4, 4);
        Vec3 target;
        for (int k = 0; k < 3; ++k)
            target[k] = u(-1, 1);
        Vec3 towards = target - origin;
        const Vec3 direction = glm::normalize(towards);
        // The first marched point where the sphere touches; grazing rays, whose answer the step size cannot
        // settle, are skipped.
        float reference = -1, closest = 1e9f;
        // The march doesn't stop at the first touch, because closest needs the whole path: a ray
        // that dips in by just 0.002 has a reference, yet is skipped as grazing.
        for (float t = 0; t <= length; t += step) {
            float gap = physics::SignedDistance(shape, origin + direction * t) - radius;
            closest = std::min(closest, gap);
            if (gap <= 0 && reference < 0) reference = t;
        }
        // Casts that start in contact are left out too: they report a miss, while the march would
        // answer 0.
        if (std::abs(closest) < 5e-3f || physics::SignedDistance(shape, origin) < radius) continue;
        ++checked;
        SCOPED_TRACE(::testing::Message() << "cast " << i << " kind " << i % 3);
        CastHit hit;
        const bool found = physics::CastAgainst(shape, origin, direction, radius, length, hit);
        ASSERT_EQ(found, reference >= 0);
        if (!found) continue;
        ++hits;
        // The march notices the touch up to one step late; the second step leaves room for
        // rounding in the summed t.
        EXPECT_NEAR(hit.distance, reference, 2 * step);
        EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
        EXPECT_LT(glm::dot(hit.normal, direction), 1e-4f) << "the normal faces the cast";
        EXPECT_NEAR(physics::SignedDistance(shape, hit.point), 0, 1e-3f) << "the point is on the surface";
        const Vec3 centre = origin + direction * hit.distance;
        // At the hit the sphere's centre lies one radius off the surface along the normal.
        EXPECT_NEAR(glm::length(hit.point + hit.normal * radius - centre), 0, 1e-3f);
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(checked, 300);
}

TEST(PhysicsShapesTest, CastsStartingInsideOrOverlappingMissAndRespectTheMaxDistance) {
    const WorldShape shapes[] = {Sphere(Vec3(0), 1), Box(Vec3(0), Vec3(1), Vec3(10, 20, 30)),
                                 Capsule(Vec3(0, -1, 0), Vec3(0, 1, 0), 1)};
    for (const WorldShape& shape : shapes) {
        SCOPED_TRACE(static_cast<int>(shape.kind));
        CastHit hit;
        EXPECT_FALSE(physics::CastAgainst(shape, Vec3(0), Vec3(0, 0, 1), 0, 100, hit)) << "ray from inside";
        // The centre is outside but at most 0.5 from each shape, so a radius of 1 already overlaps
        // at the start.
        EXPECT_FALSE(physics::CastAgainst(shape, Vec3(0, 0, -1.5f), Vec3(0, 0, 1), 1, 100, hit))
            << "overlapping";
        // Must succeed first, since the next check reads hit.distance. For the sphere that is 5 -
        // 1 - 0.5 = 3.5, and a limit of 3.49 then has to miss.
        ASSERT_TRUE(physics::CastAgainst(shape, Vec3(0, 0, -5), Vec3(0, 0, 1), 0.5f, 100, hit));
        EXPECT_FALSE(
            physics::CastAgainst(shape, Vec3(0, 0, -5), Vec3(0, 0, 1), 0.5f, hit.distance - 0.01f, hit));
        EXPECT_FALSE(physics::CastAgainst(shape, Vec3(0, 0, 5), Vec3(0, 0, 1), 0, 100, hit))
            << "behind the ray";
    }
}

}  // namespace
}  // namespace haul::test
