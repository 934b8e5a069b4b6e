// A step places again only the colliders whose placement changed: their transform, or one above it, moved,
// turned, scaled or changed parent, their object changed layer, or a body they ride on moved. The others
// (posts, walls) cost a step nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::BoxCollider;
using engine::RaycastHit;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

// Counts collider placements per step by stepping the physics world directly, without engine
// frames, so nothing else can move an object between the change and the count.
class PhysicsPlacementTest : public EngineTest {
protected:
    // A field of posts, two of them under one parent (the Group), a kinematic runner with its collider on a
    // child, and an object with no collider at all.
    struct Field {
        // Post0 at (0, 0, 10), the only one of the twenty posts that the tests change.
        SceneObject* post;
        SceneObject* group;
        // The first of the group's two spheres, at the group's own position; the second stands 3
        // to the side.
        SceneObject* grouped;
        SceneObject* runner;
        SceneObject* bare;
    };
    Field MakeField() {
        EmptyScene();
        Field f{};
        for (int i = 0; i < 20; ++i) {
            SceneObject* o = Make("Post" + std::to_string(i), Vec3(float(i) * 3, 0, 10), nullptr);
            o->AddComponent<BoxCollider>();
            if (i == 0) f.post = o;
        }
        f.group = Make("Group", Vec3(0, 0, 20), nullptr);
        f.grouped = Make("Grouped", Vec3(0, 0, 20), f.group);
        f.grouped->AddComponent<SphereCollider>();
        Make("Grouped2", Vec3(3, 0, 20), f.group)->AddComponent<SphereCollider>();
        f.runner = Make("Runner", Vec3(0, 0, -10), nullptr);
        f.runner->AddComponent<engine::RigidBody>()->SetKinematic(true);
        Make("Body", Vec3(0, 0, -10), f.runner)->AddComponent<engine::CapsuleCollider>();
        f.bare = Make("Bare", Vec3(0, 0, 30), nullptr);
        // New colliders need a first placement. Doing it here keeps those placements out of the
        // count that a test takes next.
        Physics().Step(0.02f);  // everything placed once
        return f;
    }
    SceneObject* Make(const std::string& name, Vec3 position, SceneObject* parent) {
        SceneObject* o = ActiveScene().CreateObject(name, parent ? &parent->transform() : nullptr);
        // Sets the world position after the parent is known, so the positions passed in MakeField
        // are world positions for children too.
        o->transform().SetPosition(position);
        return o;
    }
    engine::PhysicsWorld& Physics() { return Eng().physics(); }
    // The world's counter only runs on, so the cost of one step is the difference around it.
    uint64_t PlacementsOfAStep() {
        const uint64_t before = Physics().ColliderPlacements();
        Physics().Step(0.02f);
        return Physics().ColliderPlacements() - before;
    }
};

TEST_F(PhysicsPlacementTest, AStepPlacesOnlyTheCollidersThatMoved) {
    // Each row makes one change to a fresh field and gives the number of colliders the next step
    // has to place. It counts colliders, not objects or changes: moving the group costs 2 although
    // the group has no collider itself.
    const struct {
        const char* name;
        std::function<void(Field&)> change;
        uint64_t placed;
    } cases[] = {
        {"nothing moves", [](Field&) {}, 0},
        {"an object without a collider moves",
         [](Field& f) { f.bare->transform().SetPosition(Vec3(1, 2, 3)); }, 0},
        {"a post moves", [](Field& f) { f.post->transform().SetPosition(Vec3(0, 0, 12)); }, 1},
        {"a post moves three times",
         [](Field& f) {
             // Three moves between two steps still cost one placement, as only the pose at the
             // step matters.
             for (int i = 0; i < 3; ++i)
                 f.post->transform().Translate(Vec3(0, 0, 1));
         },
         1},
        {"a post turns", [](Field& f) { f.post->transform().SetEulerAngles(Vec3(0, 30, 0)); }, 1},
        {"a post grows", [](Field& f) { f.post->transform().SetLocalScale(Vec3(2)); }, 1},
        {"a post changes layer", [](Field& f) { f.post->SetLayer(engine::Layers::IgnoreRaycast); }, 1},
        {"the parent of two moves", [](Field& f) { f.group->transform().SetPosition(Vec3(5, 0, 20)); }, 2},
        {"one of the two moves", [](Field& f) { f.grouped->transform().SetLocalPosition(Vec3(1, 0, 0)); }, 1},
        {"a post goes under the group, which then moves",
         [](Field& f) {
             // The post now rides on the group and is placed with its two spheres, which makes 3;
             // its change of parent adds no second placement.
             f.post->transform().SetParent(&f.group->transform());
             f.group->transform().Translate(Vec3(0, 1, 0));
         },
         3},
        {"the runner's body is carried",
         [](Field& f) {
             // The body moves during the step itself and its collider sits on a child object, so
             // the move has to reach the capsule below it within that same step.
             auto* body = f.runner->GetComponent<engine::RigidBody>();
             body->MovePosition(body->Position() + Vec3(1, 0, 0));
         },
         1},
        {"a moved post is switched off before the step",
         [](Field& f) {
             // The order matters: the post is already marked as moved when its collider is
             // switched off, and the step must then leave it out.
             f.post->transform().SetPosition(Vec3(0, 0, 12));
             f.post->GetComponent<BoxCollider>()->SetEnabled(false);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Field field = MakeField();
        c.change(field);
        EXPECT_EQ(PlacementsOfAStep(), c.placed);
        // A second step without a change shows that the marks were used up by the first.
        EXPECT_EQ(PlacementsOfAStep(), 0u) << "and nothing the step after";
    }
}

TEST_F(PhysicsPlacementTest, AMovedColliderIsFoundWhereItWentAfterTheNextStep) {
    Field field = MakeField();
    field.post->transform().SetPosition(Vec3(0, 0, 40));
    field.group->transform().SetPosition(Vec3(0, 0, 60));
    Physics().Step(0.02f);
    // Looks along z from 5 before the given place to 5 behind it, at x = 0 and y = 0. Posts and
    // spheres standing 3 or more to the side are never met.
    const auto hitAt = [&](float z) {
        RaycastHit hit;
        return Physics().Raycast(engine::Ray{Vec3(0, 0, z - 5), Vec3(0, 0, 1)}, 10, hit)
                   ? &hit.collider->object()
                   : nullptr;
    };
    EXPECT_EQ(hitAt(40), field.post);
    EXPECT_EQ(hitAt(60), field.grouped);
    EXPECT_EQ(hitAt(10), nullptr) << "the post left its place";

    // A collider's own fields are read when it is placed; SyncTransforms places every one.
    auto* box = field.post->GetComponent<BoxCollider>();
    box->Size = Vec3(1, 1, 36);  // from 22 to 58
    Physics().Step(0.02f);
    // This ray covers z = 15 to 25 and would meet a box beginning at 22, but the placed shape
    // still has its old size around z = 40. Changing a field does not mark the collider as moved.
    EXPECT_EQ(hitAt(20), nullptr) << "not placed again: it did not move";
    Physics().SyncTransforms();
    EXPECT_EQ(hitAt(20), field.post);
}

}  // namespace
}  // namespace haul::test
