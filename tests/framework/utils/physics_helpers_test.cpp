/*
 * Tests the helpers for rigid bodies and colliders in an otherwise empty scene. Changes to
 * velocity and constraints can be read back at once, while a rotation shows only after the physics
 * has stepped. The grounding checks place a collider over a slab and ask whether what lies beneath
 * it counts as ground under a given slope limit.
 */
#include <gtest/gtest.h>

#include "framework/utils/physics_extension_methods.h"
#include "platform/engine/physics/physics_world.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

namespace RB = framework::RigidbodyExtensionMethods;
using engine::Vec3;

class PhysicsHelpersTest : public FrameworkTest {
protected:
    PhysicsHelpersTest() { EmptyScene(); }
    engine::RigidBody& Body() {
        auto* o = ActiveScene().CreateObject("body");
        auto* rb = o->AddComponent<engine::RigidBody>();
        // With gravity on, a body would pick up a speed of its own whenever frames run.
        rb->UseGravity = false;
        return *rb;
    }
    // The slab is 1 thick and centred at y -0.5, so without tilt its top lies at y 0.
    void Ground(float tiltDegrees) {
        auto* g = ActiveScene().CreateObject("ground");
        g->transform().SetEulerAngles({tiltDegrees, 0, 0});
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->Size = Vec3(40, 1, 40);
    }
};

TEST_F(PhysicsHelpersTest, DirectionJumpAndFreezing) {
    engine::RigidBody& rb = Body();
    rb.SetVelocity({3, 0, 4});
    RB::ChangeDirection(rb, {0, 0, 2});
    // The speed of (3, 0, 4) is 5 and the direction has length 2, so the new speed is 5 * 2 = 10.
    EXPECT_EQ(rb.Velocity(), Vec3(0, 0, 10)) << "speed 5 along an unnormalised direction";
    RB::Jump(rb, 2);
    // Jump changes only the vertical part; the 10 along z stays.
    EXPECT_EQ(rb.Velocity(), Vec3(0, 2, 10));
    RB::FreezeRotation(rb);
    EXPECT_EQ(rb.Constraints, engine::RigidbodyConstraints::FreezeRotation);
    RB::FreezeAll(rb);
    EXPECT_EQ(rb.Constraints, engine::RigidbodyConstraints::FreezeAll);
}

TEST_F(PhysicsHelpersTest, RotateTurnsTheBodyAtTheNextStep) {
    engine::RigidBody& rb = Body();
    rb.transform().SetEulerAngles({0, 90, 0});
    RB::Rotate(rb, 0, 90, 0, framework::Space::World);
    // The turn of 90 degrees is added to the 90 the body starts with, so it ends up facing -z.
    RunFrames(3);
    EXPECT_NEAR(glm::dot(rb.transform().Forward(), Vec3(0, 0, -1)), 1.0f, 1e-4f);
}

TEST_F(PhysicsHelpersTest, GroundedOnFlatGroundNotOnASteepSlopeNorInTheAir) {
    Ground(0);
    auto* capsule = ActiveScene().CreateObject("walker")->AddComponent<engine::CapsuleCollider>();
    capsule->transform().SetPosition({0, 1.0f, 0});  // bottom exactly on the ground
    EXPECT_TRUE(framework::ColliderExtensionMethods::IsGrounded(*capsule, 45));
    capsule->transform().SetPosition({0, 3.0f, 0});
    Eng().physics().SyncTransforms();  // casts see colliders where the last step left them
    EXPECT_FALSE(framework::ColliderExtensionMethods::IsGrounded(*capsule, 45));

    // A new scene takes away the flat slab, which would otherwise still be there under the ball.
    EmptyScene();
    Ground(60);
    auto* sphere = ActiveScene().CreateObject("ball")->AddComponent<engine::SphereCollider>();
    sphere->transform().SetPosition({0, 0.5f, 0});
    EXPECT_FALSE(framework::ColliderExtensionMethods::IsGrounded(*sphere, 45))
        << "60 degrees is past the limit";
}

}  // namespace
}  // namespace haul::test
