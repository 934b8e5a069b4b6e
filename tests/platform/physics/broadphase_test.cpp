/*
 * Checks the grid's pair, box and ray searches against plain loops over the same random boxes.
 * MakeBoxes turns each scene description into a list whose indices serve as box ids, and both
 * tests build a fresh grid from it per scene. Pairs and box queries must match the reference
 * exactly, while a ray query may visit more boxes than needed but must not miss one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/broadphase.h"
#include "tests/support/random_vectors.h"

namespace haul::test {
namespace {

using physics::Aabb;
using physics::SpatialHashGrid;
using physics::Vec3;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

struct BoxScene {
    const char* name;
    int small;  // boxes of size 0..maxSize
    float maxSize;
    float spread;  // centres within [-spread, spread], y squashed when flat
    bool flat;
    int large;        // boxes far bigger than the rest
    bool degenerate;  // add points, a NaN box and a far-away box
};

// Box ids in the tests are positions in this list, so the order of the adds matters. With 300
// small and 2 large boxes the large ones get ids 151 and 152, and the five degenerate ones follow
// as 302 to 306, the NaN box last.
std::vector<Aabb> MakeBoxes(const BoxScene& scene, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Aabb> boxes;
    auto add = [&](Vec3 centre, Vec3 size) { boxes.push_back({centre - size * 0.5f, centre + size * 0.5f}); };
    auto addRandom = [&](float lo, float hi, float sizeLo, float sizeHi) {
        const Vec3 centre = UniformVec(rng, lo, hi);
        add(centre, UniformVec(rng, sizeLo, sizeHi));
    };
    for (int i = 0; i < scene.small; ++i) {
        Vec3 c = UniformVec(rng, -scene.spread, scene.spread);
        if (scene.flat) c.y = Uniform(rng, -0.2f, 0.2f);
        add(c, UniformVec(rng, 0, scene.maxSize));
        // Large boxes go in midway, so they can pair with both lower and higher ids.
        if (i == scene.small / 2)
            for (int k = 0; k < scene.large; ++k)
                addRandom(-scene.spread, scene.spread, scene.spread, 3 * scene.spread);
    }
    if (scene.degenerate) {
        add(Vec3(0), Vec3(0));
        add(Vec3(0.25f), Vec3(0));
        // These two share z from 0 to 0.5, which gives an overlapping pair about 1e5 away from the
        // other boxes.
        add(Vec3(1e5f, 0, 0), Vec3(1));
        add(Vec3(1e5f, 0, 0.5f), Vec3(1));
        float nan = std::numeric_limits<float>::quiet_NaN();
        boxes.push_back({Vec3(nan), Vec3(nan)});
    }
    return boxes;
}

const BoxScene kBoxScenes[] = {
    {"sparse small boxes", 600, 1.0f, 8, false, 0, false},
    {"crowded", 300, 1.5f, 3, false, 0, false},
    {"flat field with large boxes", 500, 2.0f, 30, true, 4, false},
    {"points, a NaN box and far-away boxes", 300, 0.5f, 10, false, 2, true},
};

TEST(SpatialHashGridTest, FindsExactlyTheOverlappingPairsAndQueryBoxesOfTheBruteForceSearch) {
    for (const BoxScene& scene : kBoxScenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<Aabb> boxes = MakeBoxes(scene, 7);
        SpatialHashGrid grid;
        grid.Build(boxes);

        Pairs expected, found;
        physics::ForEachOverlappingPairBruteForce(
            boxes, [&](uint32_t a, uint32_t b) { expected.emplace_back(a, b); });
        grid.ForEachOverlappingPair([&](uint32_t a, uint32_t b) {
            EXPECT_LT(a, b);
            found.emplace_back(a, b);
        });
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());  // duplicates would stay and fail the comparison
        // Guards against a scene so thin that two nearly empty lists would agree.
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(found, expected);

        // Reseeded per scene, so editing one scene leaves the queries of the others as they are.
        std::mt19937 rng(11);
        for (int q = 0; q < 40; ++q) {
            const Vec3 c = UniformVec(rng, -scene.spread, scene.spread);
            // Every eighth query can span up to four times the spread, 120 per axis in the flat
            // field; the others stay within 3.
            const Vec3 size = UniformVec(rng, 0, q % 8 == 0 ? 4 * scene.spread : 3);
            Aabb query{c, c + size};
            std::vector<uint32_t> want, got;
            // Ids are pushed in ascending order here, so only the grid's answer needs sorting. An
            // id reported twice fails the comparison.
            for (uint32_t id = 0; id < boxes.size(); ++id)
                if (boxes[id].Overlaps(query)) want.push_back(id);
            grid.Query(query, [&](uint32_t id) { got.push_back(id); });
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, want) << "query " << q;
        }
    }
}

TEST(SpatialHashGridTest, RayQueriesVisitEveryBoxTheSweptSphereCanReach) {
    for (const BoxScene& scene : kBoxScenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<Aabb> boxes = MakeBoxes(scene, 3);
        SpatialHashGrid grid;
        grid.Build(boxes);
        std::mt19937 rng(5);
        for (int q = 0; q < 60; ++q) {
            const Vec3 origin = UniformVec(rng, -1.5f * scene.spread, 1.5f * scene.spread);
            Vec3 direction = UnitVec(rng);
            if (q % 5 == 0) direction = Vec3(0, 0, q % 2 ? 1 : -1);  // along an axis, through cell borders
            const float radius = q % 3 == 0 ? 0.0f : Uniform(rng, 0, 3);
            const float maxDistance =
                q % 4 == 0 ? std::numeric_limits<float>::infinity() : Uniform(rng, 1, 80);
            // Flags rather than a list, since repeated or needless visits are allowed here.
            std::vector<uint8_t> visited(boxes.size(), 0);
            grid.QueryRay(origin, direction, maxDistance, radius, [&](uint32_t id) {
                visited[id] = 1;
                return std::numeric_limits<float>::infinity();
            });
            for (uint32_t id = 0; id < boxes.size(); ++id) {
                if (!boxes[id].IsFinite()) continue;
                // Growing the box by the radius turns the sphere's sweep into a ray for its
                // centre. The grown box keeps square corners, so near them it demands slightly
                // more than the sphere really touches.
                if (physics::RayEntersBox(boxes[id].Inflated(radius), origin, direction, maxDistance) >= 0) {
                    ASSERT_TRUE(visited[id]) << "ray " << q << " missed box " << id;
                }
            }
        }
    }
}

}  // namespace
}  // namespace haul::test
