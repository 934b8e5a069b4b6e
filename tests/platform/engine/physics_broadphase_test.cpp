/*
 * Checks the spatial hash grid against brute-force search, first on bare boxes and then inside the
 * physics world. The box tests build seeded random scenes and compare pairs, box queries and ray
 * queries with a plain loop over the boxes. The world tests step colliders and ask the same casts
 * and overlaps in both search modes, and one of them also compares whole simulations. Fixed seeds
 * and a fixed order of random draws make the runs comparable, so an added or moved draw changes
 * everything drawn after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/collider.h"
#include "platform/engine/physics_broadphase.h"
#include "platform/engine/physics_world.h"
#include "platform/engine/rigid_body.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Aabb;
using engine::SpatialHashGrid;
using engine::Vec3;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

float Uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}
// Drawn in a fixed order (argument evaluation order is unspecified), so every compiler sees the same scene.
Vec3 UniformVec(std::mt19937& rng, float lo, float hi) {
    Vec3 v;
    for (int i = 0; i < 3; ++i)
        v[i] = Uniform(rng, lo, hi);
    return v;
}
// Draws from a cube and keeps only points inside the unit ball, so the corners do not favour
// diagonal directions. Very short vectors are thrown away too, since dividing by a tiny length
// would magnify rounding.
Vec3 UnitVec(std::mt19937& rng) {
    for (;;) {
        Vec3 v = UniformVec(rng, -1, 1);
        float len = glm::length(v);
        if (len > 0.1f && len <= 1) return v / len;
    }
}

struct BoxScene {
    const char* name;
    int small;  // boxes of size 0..maxSize
    float maxSize;
    float spread;  // centres within [-spread, spread], y squashed when flat
    bool flat;
    int large;        // boxes far bigger than the rest
    bool degenerate;  // add points, a NaN box and a far-away box
};

// The same scene and seed give the same boxes, and a box's index in the result is the id the grid
// reports for it.
std::vector<Aabb> MakeBoxes(const BoxScene& scene, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Aabb> boxes;
    auto add = [&](Vec3 centre, Vec3 size) { boxes.push_back({centre - size * 0.5f, centre + size * 0.5f}); };
    auto addRandom = [&](float lo, float hi, float sizeLo, float sizeHi) {
        // The centre gets its own statement so that it is drawn before the size; as two arguments
        // of one call the order would be open.
        const Vec3 centre = UniformVec(rng, lo, hi);
        add(centre, UniformVec(rng, sizeLo, sizeHi));
    };
    for (int i = 0; i < scene.small; ++i) {
        Vec3 c = UniformVec(rng, -scene.spread, scene.spread);
        if (scene.flat) c.y = Uniform(rng, -0.2f, 0.2f);
        add(c, UniformVec(rng, 0, scene.maxSize));
        // Puts the large boxes in the middle of the list, so their ids are both above and below
        // those of small ones. With 500 small boxes, the four large ones get the ids 251 to 254.
        if (i == scene.small / 2)
            for (int k = 0; k < scene.large; ++k)
                addRandom(-scene.spread, scene.spread, scene.spread, 3 * scene.spread);
    }
    if (scene.degenerate) {
        // Two boxes of zero size: a point at the origin and one off it.
        add(Vec3(0), Vec3(0));
        add(Vec3(0.25f), Vec3(0));
        // The two far boxes cover z from -0.5 to 0.5 and from 0 to 1, so there is an overlapping
        // pair at large coordinates as well.
        add(Vec3(1e5f, 0, 0), Vec3(1));
        add(Vec3(1e5f, 0, 0.5f), Vec3(1));
        float nan = std::numeric_limits<float>::quiet_NaN();
        boxes.push_back({Vec3(nan), Vec3(nan)});
    }
    return boxes;
}

// The scenes differ in density, flatness and mix of sizes, and both grid tests run over all of
// them.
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
        // The reference names each pair with the smaller id first; the grid has to do the same, or
        // equal pairs would not compare equal.
        engine::ForEachOverlappingPairBruteForce(
            boxes, [&](uint32_t a, uint32_t b) { expected.emplace_back(a, b); });
        grid.ForEachOverlappingPair([&](uint32_t a, uint32_t b) {
            EXPECT_LT(a, b);
            found.emplace_back(a, b);
        });
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());  // duplicates would stay and fail the comparison
        // Guards against a scene so empty that two nearly empty lists would agree.
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(found, expected);

        std::mt19937 rng(11);
        for (int q = 0; q < 40; ++q) {
            const Vec3 c = UniformVec(rng, -scene.spread, scene.spread);
            // Every eighth query may be up to four times the spread in size, 120 units in the flat
            // field, so it can cover much of the scene; the others stay within 3.
            const Vec3 size = UniformVec(rng, 0, q % 8 == 0 ? 4 * scene.spread : 3);
            // Here c is the lower corner and not the centre; sizes are not negative, so the box is
            // never inside out.
            Aabb query{c, c + size};
            std::vector<uint32_t> want, got;
            // Ids are collected in rising order, so only the grid's answer needs sorting. A box
            // reported twice would make the lists differ.
            for (uint32_t id = 0; id < boxes.size(); ++id)
                if (boxes[id].Overlaps(query)) want.push_back(id);
            grid.Query(query, [&](uint32_t id) { got.push_back(id); });
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, want) << "query " << q;
        }
    }
}

// A one-sided check: the grid may visit boxes the ray misses, but must not leave out one it can
// reach.
TEST(SpatialHashGridTest, RayQueriesVisitEveryBoxTheSweptSphereCanReach) {
    for (const BoxScene& scene : kBoxScenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<Aabb> boxes = MakeBoxes(scene, 3);
        SpatialHashGrid grid;
        grid.Build(boxes);
        std::mt19937 rng(5);
        for (int q = 0; q < 60; ++q) {
            // Origins reach half as far again as the box centres, so some rays start outside the
            // crowd and have to enter it.
            const Vec3 origin = UniformVec(rng, -1.5f * scene.spread, 1.5f * scene.spread);
            Vec3 direction = UnitVec(rng);
            // The sign alternates with q: 0 gives -1, 5 gives +1. The other two components are
            // exactly zero, where a division by the direction has no finite result.
            if (q % 5 == 0) direction = Vec3(0, 0, q % 2 ? 1 : -1);  // along an axis, through cell borders
            const float radius = q % 3 == 0 ? 0.0f : Uniform(rng, 0, 3);
            // Every fourth ray has no end, so the walk through the grid must stop by itself.
            const float maxDistance =
                q % 4 == 0 ? std::numeric_limits<float>::infinity() : Uniform(rng, 1, 80);
            std::vector<uint8_t> visited(boxes.size(), 0);
            // The returned infinity sets no shorter limit, so a visited box does not cut the
            // search for those behind it.
            grid.QueryRay(origin, direction, maxDistance, radius, [&](uint32_t id) {
                visited[id] = 1;
                return std::numeric_limits<float>::infinity();
            });
            for (uint32_t id = 0; id < boxes.size(); ++id) {
                // The NaN box has no place a ray could reach, so nothing is asked of it.
                if (!boxes[id].IsFinite()) continue;
                // A sphere swept past a box is treated as a ray against the box grown by the
                // radius. A result of 0 or more means the ray gets in, with 0 covering a start
                // inside.
                if (engine::RayEntersBox(boxes[id].Inflated(radius), origin, direction, maxDistance) >= 0) {
                    ASSERT_TRUE(visited[id]) << "ray " << q << " missed box " << id;
                }
            }
        }
    }
}

// The whole world, both ways: the same scene stepped with the grid and with the brute-force pair search gives
// the same contacts in the same order, and every query the same answer.
class ContactNames : public engine::Behaviour {
    HAUL_COMPONENT(ContactNames, engine::Behaviour);

public:
    // One list shared by all instances, which outlives the scenes; a run has to clear it before it
    // starts.
    static std::vector<std::string>& Heard() {
        static std::vector<std::string> heard;
        return heard;
    }
    void OnTriggerEnter(engine::Collider& other) override {
        // Writes the listener first and the other second, such as O3<O17, so the list keeps both
        // the direction and the order of the calls.
        Heard().push_back(object().Name() + "<" + other.object().Name());
    }
};

class PhysicsBroadphaseTest : public EngineTest {
protected:
    struct Run {
        std::vector<std::string> contacts;
        size_t triggerContacts = 0;
    };

    // 300 colliders of all three shapes, turned and scaled; a third move on kinematic bodies each step.
    Run Simulate(engine::PairSearch search) {
        ContactNames::Heard().clear();
        EmptyScene();
        Eng().physics().SetPairSearch(search);
        // The same generator builds the scene, moves the bodies and aims the queries. Both runs
        // match only because the number of draws never depends on the search mode.
        std::mt19937 rng(42);
        std::vector<engine::RigidBody*> movers;
        for (int i = 0; i < 300; ++i) {
            std::string name = "O";
            name += std::to_string(i);
            engine::SceneObject* o = ActiveScene().CreateObject(name);
            o->transform().SetPosition(UniformVec(rng, -12, 12));
            o->transform().SetRotation(engine::EulerToQuat(UniformVec(rng, 0, 360)));
            o->transform().SetLocalScale(UniformVec(rng, 0.5f, 2));
            // Every fourth object goes to layer 8, the one the masked queries pick out.
            o->SetLayer(i % 4 == 0 ? 8 : 0);
            o->AddComponent<ContactNames>();
            engine::Collider* c = nullptr;
            switch (i % 3) {
                case 0:
                    c = o->AddComponent<engine::SphereCollider>();
                    break;
                case 1:
                    c = o->AddComponent<engine::BoxCollider>();
                    break;
                default:
                    c = o->AddComponent<engine::CapsuleCollider>();
                    break;
            }
            // Two of every five colliders are triggers, 120 of the 300.
            c->IsTrigger = i % 5 < 2;
            // The first condition takes the 100 boxes, since i % 3 == 1 is also the box case, and
            // the second adds 29 others, so 129 bodies move.
            if (i % 3 == 1 || i % 7 == 0) {
                auto* body = o->AddComponent<engine::RigidBody>();
                body->SetKinematic(true);
                movers.push_back(body);
            }
        }
        Run run;
        for (int step = 0; step < 25; ++step) {
            // MovePosition only places a request; the step inside the next Frame carries it out,
            // so the moves have to come first.
            for (engine::RigidBody* body : movers)
                body->MovePosition(body->Position() + UniformVec(rng, -0.8f, 0.8f));
            Eng().Frame(0.02);
            run.triggerContacts += Eng().physics().TouchingContactCount();
            // Runs between steps and puts the search mode back, so the simulation goes on with the
            // mode under test.
            CheckQueriesAgree(rng);
        }
        // Copied out, because the next run clears the shared list.
        run.contacts = ContactNames::Heard();
        return run;
    }

    void CheckQueriesAgree(std::mt19937& rng) {
        engine::PhysicsWorld& physics = Eng().physics();
        const engine::PairSearch mode = physics.GetPairSearch();
        for (int q = 0; q < 10; ++q) {
            // Aimed into the middle of the scene, so that most casts hit something.
            const Vec3 origin = UniformVec(rng, -20, 20);
            const Vec3 target = UniformVec(rng, -6, 6);
            const engine::Ray ray{origin, target - origin};
            // Odd queries use radius 0, which turns the cast into a plain ray and the overlap into
            // a point.
            const float radius = q % 2 ? 0.0f : Uniform(rng, 0.1f, 2);
            const uint32_t mask = q % 3 ? engine::PhysicsWorld::kAllLayers : 1u << 8;
            const Vec3 centre = UniformVec(rng, -12, 12);
            engine::RaycastHit hits[2];
            bool found[2];
            std::vector<engine::Collider*> overlaps[2];
            // No step runs between the two passes, so both modes answer for the same state of the
            // world.
            for (int pass = 0; pass < 2; ++pass) {
                physics.SetPairSearch(pass == 0 ? engine::PairSearch::Grid : engine::PairSearch::BruteForce);
                found[pass] = physics.SphereCast(ray, radius, 40, hits[pass], mask);
                overlaps[pass] = physics.OverlapSphere(centre, radius * 2, mask);
            }
            ASSERT_EQ(found[0], found[1]) << "cast " << q;
            // The hit records are compared only after a hit; both flags are known to be equal
            // here.
            if (found[0]) {
                EXPECT_EQ(hits[0].collider, hits[1].collider);
                // Exact on purpose: the search mode may change which colliders are considered, but
                // not the distance computed for the one that is hit.
                EXPECT_EQ(hits[0].distance, hits[1].distance);
            }
            // The lists are not sorted, so both modes must also return the colliders in the same
            // order.
            EXPECT_EQ(overlaps[0], overlaps[1]);
        }
        physics.SetPairSearch(mode);
    }
};

TEST_F(PhysicsBroadphaseTest, QueriesAgreeWhileDynamicBodiesPushEachOtherAround) {
    EmptyScene();
    engine::SceneObject* floor = ActiveScene().CreateObject("Floor");
    floor->transform().SetLocalScale(Vec3(12, 1, 12));
    floor->transform().SetPosition(Vec3(0, -6, 0));
    // The scaled box is centred at y = -6, so its top lies at -5.5, below the heap.
    floor->AddComponent<engine::BoxCollider>();
    std::mt19937 rng(8);
    for (int i = 0; i < 120; ++i) {
        engine::SceneObject* o = ActiveScene().CreateObject("Body");
        o->transform().SetPosition(UniformVec(rng, -1.5f, 1.5f));  // heaped up: the first steps push hard
        o->AddComponent<engine::RigidBody>()->Mass = Uniform(rng, 0.5f, 3);
        if (i % 2)
            o->AddComponent<engine::SphereCollider>();
        else
            o->AddComponent<engine::CapsuleCollider>()->Height = 1.5f;
    }
    // 40 steps with two rounds of ten queries each make 800 comparisons, spread over the time the
    // heap flies apart.
    for (int step = 0; step < 40; ++step) {
        Eng().Frame(0.02);
        for (int i = 0; i < 2; ++i)
            CheckQueriesAgree(rng);
    }
}

TEST_F(PhysicsBroadphaseTest, GridAndBruteForceGiveTheSameContactsAndQueriesOnARandomScene) {
    const Run grid = Simulate(engine::PairSearch::Grid);
    const Run brute = Simulate(engine::PairSearch::BruteForce);
    // Makes sure that enough triggers were heard for the comparison to mean something.
    EXPECT_GT(grid.contacts.size(), 50u);
    EXPECT_EQ(grid.triggerContacts, brute.triggerContacts);
    EXPECT_EQ(grid.contacts, brute.contacts);
}

}  // namespace
}  // namespace haul::test
