/*
 * Runs seeded random scenes through the physics world and demands that the grid and the
 * brute-force pair search cannot be told apart. One test steps the same scene once per search and
 * compares the recorded trigger contacts; both tests also put the same casts and overlaps to the
 * two searches after the steps. All random numbers of a run come from one generator, so scene,
 * motion and queries repeat only while the draws keep their number and order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/random_vectors.h"

namespace haul::test {
namespace {

using engine::Vec3;

// The whole world, both ways: the same scene stepped with the grid and with the brute-force pair search gives
// the same contacts in the same order, and every query the same answer.
class ContactNames : public engine::Behaviour {
    HAUL_COMPONENT(ContactNames, engine::Behaviour);

public:
    // One list shared by all components, so it holds the order of calls across objects. It
    // outlives a scene, which is why Simulate clears it first and returns a copy.
    static std::vector<std::string>& Heard() {
        static std::vector<std::string> heard;
        return heard;
    }
    void OnTriggerEnter(engine::Collider& other) override {
        Heard().push_back(object().Name() + "<" + other.object().Name());
    }
};

class PhysicsBroadphaseTest : public EngineTest {
protected:
    // What one simulation leaves for comparison: the enter events in the order they were heard,
    // and the number of touching contacts summed over all steps.
    struct Run {
        std::vector<std::string> contacts;
        size_t triggerContacts = 0;
    };

    // 300 colliders of all three shapes, turned and scaled; a third move on kinematic bodies each step.
    Run Simulate(engine::PairSearch search) {
        ContactNames::Heard().clear();
        EmptyScene();
        Eng().physics().SetPairSearch(search);
        std::mt19937 rng(42);
        std::vector<engine::RigidBody*> movers;
        for (int i = 0; i < 300; ++i) {
            std::string name = "O";
            name += std::to_string(i);
            engine::SceneObject* o = ActiveScene().CreateObject(name);
            o->transform().SetPosition(UniformVec(rng, -12, 12));
            o->transform().SetRotation(engine::EulerToQuat(UniformVec(rng, 0, 360)));
            o->transform().SetLocalScale(UniformVec(rng, 0.5f, 2));
            // Every fourth object goes to layer 8, the layer that the masked queries in
            // CheckQueriesAgree ask for.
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
            c->IsTrigger = i % 5 < 2;
            // The first condition picks all boxes. Every seventh object is added so that some
            // spheres and capsules move as well.
            if (i % 3 == 1 || i % 7 == 0) {
                auto* body = o->AddComponent<engine::RigidBody>();
                body->SetKinematic(true);
                movers.push_back(body);
            }
        }
        Run run;
        for (int step = 0; step < 25; ++step) {
            for (engine::RigidBody* body : movers)
                body->MovePosition(body->Position() + UniformVec(rng, -0.8f, 0.8f));
            Eng().Frame(0.02);
            // Counts contacts that last as well as new ones, so a pair lost after its enter event
            // would still show in the sum.
            run.triggerContacts += Eng().physics().TouchingContactCount();
            CheckQueriesAgree(rng);
        }
        run.contacts = ContactNames::Heard();
        return run;
    }

    // Asks each query under both searches on the same placed colliders. The numbers drawn depend
    // only on q, never on the search in use, so both runs of Simulate go on with the same random
    // sequence.
    void CheckQueriesAgree(std::mt19937& rng) {
        engine::PhysicsWorld& physics = Eng().physics();
        // Kept so that the next step runs with the search the caller chose, as the loop below
        // switches it for every query.
        const engine::PairSearch mode = physics.GetPairSearch();
        for (int q = 0; q < 10; ++q) {
            // Aimed into the middle of the scene, so that most casts hit something.
            const Vec3 origin = UniformVec(rng, -20, 20);
            const Vec3 target = UniformVec(rng, -6, 6);
            const engine::Ray ray{origin, target - origin};
            // Odd queries use radius 0, which makes the cast a plain ray and the overlap a single
            // point.
            const float radius = q % 2 ? 0.0f : Uniform(rng, 0.1f, 2);
            const uint32_t mask = q % 3 ? engine::PhysicsWorld::kAllLayers : 1u << 8;
            const Vec3 centre = UniformVec(rng, -12, 12);
            engine::RaycastHit hits[2];
            bool found[2];
            std::vector<engine::Collider*> overlaps[2];
            for (int pass = 0; pass < 2; ++pass) {
                physics.SetPairSearch(pass == 0 ? engine::PairSearch::Grid : engine::PairSearch::BruteForce);
                found[pass] = physics.SphereCast(ray, radius, 40, hits[pass], mask);
                overlaps[pass] = physics.OverlapSphere(centre, radius * 2, mask);
            }
            ASSERT_EQ(found[0], found[1]) << "cast " << q;
            if (found[0]) {
                EXPECT_EQ(hits[0].collider, hits[1].collider);
                // Exact equality is meant: the searches may differ in which candidates they look
                // at, not in the arithmetic on the collider that is hit.
                EXPECT_EQ(hits[0].distance, hits[1].distance);
            }
            // Comparing the vectors checks the order of the colliders too, not just the set.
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
    floor->AddComponent<engine::BoxCollider>();
    std::mt19937 rng(8);
    for (int i = 0; i < 120; ++i) {
        engine::SceneObject* o = ActiveScene().CreateObject("Body");
        // 120 bodies start inside a cube 3 units wide, so they overlap heavily and the pushes move
        // them in every direction between queries.
        o->transform().SetPosition(UniformVec(rng, -1.5f, 1.5f));  // heaped up: the first steps push hard
        o->AddComponent<engine::RigidBody>()->Mass = Uniform(rng, 0.5f, 3);
        if (i % 2)
            o->AddComponent<engine::SphereCollider>();
        else
            o->AddComponent<engine::CapsuleCollider>()->Height = 1.5f;
    }
    for (int step = 0; step < 40; ++step) {
        Eng().Frame(0.02);
        for (int i = 0; i < 2; ++i)
            CheckQueriesAgree(rng);
    }
}

TEST_F(PhysicsBroadphaseTest, GridAndBruteForceGiveTheSameContactsAndQueriesOnARandomScene) {
    const Run grid = Simulate(engine::PairSearch::Grid);
    const Run brute = Simulate(engine::PairSearch::BruteForce);
    // Two empty lists would be equal as well; this makes sure the scene produced enough contacts
    // for the comparison to mean something.
    EXPECT_GT(grid.contacts.size(), 50u);
    EXPECT_EQ(grid.triggerContacts, brute.triggerContacts);
    EXPECT_EQ(grid.contacts, brute.contacts);
}

}  // namespace
}  // namespace haul::test
