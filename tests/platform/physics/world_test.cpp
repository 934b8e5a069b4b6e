// The physics world on its own, as an owner without an engine drives it: ids, the two halves of a step and the
// trigger contacts it hands out afterwards.

#include "platform/physics/world.h"

#include <gtest/gtest.h>

#include <vector>

namespace haul::test {
namespace {

using physics::BodyId;
using physics::ShapeId;
using physics::Vec3;
using physics::WorldShape;

TEST(PhysicsWorldTest, AnIdOfSomethingDestroyedNamesNothingEvenWhenItsSlotIsReused) {
    physics::World world;
    int a = 0, b = 0;
    const BodyId first = world.CreateBody(&a);
    const ShapeId shape = world.CreateShape(&a);
    world.DestroyBody(first);
    world.DestroyShape(shape);
    const BodyId second = world.CreateBody(&b);
    const ShapeId again = world.CreateShape(&b);
    struct Case {
        const char* name;
        bool valid;
        void* user;
        bool expectedValid;
        void* expectedUser;
    } cases[] = {
        {"destroyed body", world.IsValid(first), world.UserOf(first), false, nullptr},
        {"body in its slot", world.IsValid(second), world.UserOf(second), true, &b},
        {"destroyed shape", world.IsValid(shape), world.UserOf(shape), false, nullptr},
        {"shape in its slot", world.IsValid(again), world.UserOf(again), true, &b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.valid, c.expectedValid);
        EXPECT_EQ(c.user, c.expectedUser);
    }
    EXPECT_EQ(second.index, first.index) << "the slot was reused";
    EXPECT_FALSE(world.StillThere({shape, again}));
    world.DestroyBody(first);  // a stale id is harmless
    EXPECT_TRUE(world.IsValid(second));
}

TEST(PhysicsWorldTest, ATriggerContactStartsOnceWhileTouchingAndAgainAfterParting) {
    physics::World world;
    const ShapeId wall = world.CreateShape(nullptr);
    world.SetShape(wall, WorldShape::Box(Vec3(0), physics::Quat(1, 0, 0, 0), Vec3(1)), {}, 1, false);
    const BodyId body = world.CreateBody(nullptr);
    const ShapeId probe = world.CreateShape(nullptr);
    world.State(body).kinematic = true;
    // The owner's part of each step: the body is carried to x, then its trigger placed where it now is.
    auto step = [&](float x) {
        world.State(body).hasMovePosition = true;
        world.State(body).movePosition = Vec3(x, 0, 0);
        world.Integrate(0.02f);
        world.SetShape(probe, WorldShape::Sphere(world.State(body).position, 0.5f), body, 1, true);
        world.ShapesPlaced();
        world.Collide();
        return world.TakeTriggerBegins();
    };
    const struct {
        float x;
        size_t begins;
    } steps[] = {{5, 0}, {1.2f, 1}, {0.5f, 0}, {5, 0}, {1, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.x);
        const std::vector<physics::TriggerBegin> begins = step(s.x);
        ASSERT_EQ(begins.size(), s.begins);
        if (s.begins) {
            EXPECT_EQ(begins[0].first, probe) << "the trigger's side first";
            EXPECT_EQ(begins[0].second, wall);
        }
    }
    EXPECT_EQ(world.TouchingContactCount(), 1u);
    world.DestroyShape(probe);
    EXPECT_EQ(world.TouchingContactCount(), 0u) << "a shape leaves its contacts when it goes";
}

}  // namespace
}  // namespace haul::test
