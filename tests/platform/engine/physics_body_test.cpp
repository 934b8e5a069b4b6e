/*
 * Checks the motion of rigid bodies against hand-worked numbers: placing by MovePosition, gravity,
 * frozen axes, force modes, drag and contacts. Each test builds bodies in an empty scene and
 * drives whole engine frames whose length equals the fixed step, so a count of frames is also a
 * count of physics steps. Expected values are written as formulas in that step length, which keeps
 * them tied to the one constant.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigid_body.h"
#include "tests/platform/engine/expect_near.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::BoxCollider;
using engine::ForceMode;
using engine::RigidBody;
using engine::RigidbodyConstraints;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

// Has to equal the engine's fixed step. With another value a frame would run no step or several,
// and the step counts in the formulas below would no longer hold.
constexpr float kDt = 0.02f;

class PhysicsBodyTest : public EngineTest {
protected:
    void SetUp() override { EmptyScene(); }

    // Adds no collider, so a body made here falls or glides through everything until the test
    // gives it one.
    RigidBody* Body(const std::string& name, Vec3 position, bool kinematic = false) {
        SceneObject* o = ActiveScene().CreateObject(name);
        o->transform().SetPosition(position);
        auto* body = o->AddComponent<RigidBody>();
        body->SetKinematic(kinematic);
        return body;
    }
    // Exactly one fixed step per frame: the frame time equals the fixed step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Eng().Frame(kDt);
    }
};

TEST_F(PhysicsBodyTest, MovePositionArrivesAtTheNextStepNotBefore) {
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        EmptyScene();
        RigidBody* body = Body("Body", Vec3(0), kinematic);
        body->object().AddComponent<SphereCollider>();
        const Vec3 target(3, 4, 5);
        body->MovePosition(target);
        EXPECT_EQ(body->Position(), Vec3(0));
        // No time passes, so no fixed step is due and the requested move has to stay pending.
        Eng().Frame(0.0);  // a frame without a fixed step
        EXPECT_EQ(body->Position(), Vec3(0));
        EXPECT_EQ(body->transform().Position(), Vec3(0));

        Steps(1);
        EXPECT_EQ(body->Position(), target);
        EXPECT_EQ(body->Velocity(), Vec3(0)) << "the step that placed it added no gravity";
        engine::RaycastHit hit;
        // The ray runs along z through x = 3, y = 4, so it can only meet the sphere if the
        // collider was placed at the target in the same step as the body.
        EXPECT_TRUE(Eng().physics().Raycast(engine::Ray{Vec3(3, 4, -5), Vec3(0, 0, 1)}, 100, hit));
        EXPECT_EQ(hit.rigidbody, body) << "its collider went along";

        Steps(1);
        if (kinematic) {
            EXPECT_EQ(body->Position(), target);
        } else {
            EXPECT_LT(body->Position().y, target.y) << "and falls from there";
        }
    }
}

TEST_F(PhysicsBodyTest, GravityIntegratesStepByStepAndTheTransformStaysTheTruth) {
    RigidBody* body = Body("Body", Vec3(0, 10, 0));
    const int n = 50;
    Steps(n);
    // Semi-implicit Euler: v_k = g k dt, y_n = y_0 + g dt^2 n (n + 1) / 2.
    const float g = -9.81f;
    // With n = 50 the velocity is -9.81 * 0.02 * 50 = -9.81 and the height 10 - 9.81 * 0.0004 *
    // 1275 = about 5.0. Updating the position before the velocity would give n (n - 1) / 2 = 1225
    // instead, about 0.2 higher and far outside the tolerance.
    EXPECT_NEAR(body->Velocity().y, g * kDt * n, 1e-3f);
    EXPECT_NEAR(body->Position().y, 10 + g * kDt * kDt * n * (n + 1) / 2, 1e-3f);

    // Moved by something else between steps (a tween): the next step goes on from there.
    body->transform().SetPosition(Vec3(7, 0, 0));
    // The velocity outlives the jump of the transform: about -9.81 here, so the next step falls by
    // (9.81 + 0.196) * 0.02 = 0.2 from the new place.
    const float vy = body->Velocity().y;
    Steps(1);
    ExpectNear(body->Position(), Vec3(7, (vy + g * kDt) * kDt, 0));

    body->UseGravity = false;
    // Replaces the whole velocity, the fall included. Without gravity the step then moves x by
    // 0.02 and leaves y where it was.
    body->SetVelocity(Vec3(1, 0, 0));
    Steps(1);
    ExpectNear(body->Position(), Vec3(7 + kDt, (vy + g * kDt) * kDt, 0));

    body->SetKinematic(true);
    EXPECT_EQ(body->Velocity(), Vec3(0));
    // Gravity is switched on again so that the body stays put because it is kinematic, not because
    // nothing pulls at it.
    body->UseGravity = true;
    const Vec3 before = body->Position();
    Steps(5);
    EXPECT_EQ(body->Position(), before) << "kinematic bodies move only when told";
}

TEST_F(PhysicsBodyTest, ConstraintsFreezeTheChosenWorldAxes) {
    const struct {
        const char* name;
        RigidbodyConstraints constraints;
        Vec3 movedAxes;   // 1 where the position may change
        Vec3 turnedAxes;  // 1 where the rotation may change
    } cases[] = {
        {"none", RigidbodyConstraints::None, Vec3(1, 1, 1), Vec3(1, 1, 1)},
        {"position y", RigidbodyConstraints::FreezePositionY, Vec3(1, 0, 1), Vec3(1, 1, 1)},
        {"position x and z", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ,
         Vec3(0, 1, 0), Vec3(1, 1, 1)},
        {"rotation", RigidbodyConstraints::FreezeRotation, Vec3(1, 1, 1), Vec3(0, 0, 0)},
        {"rotation about y", RigidbodyConstraints::FreezeRotationY, Vec3(1, 1, 1), Vec3(1, 0, 1)},
        {"all", RigidbodyConstraints::FreezeAll, Vec3(0, 0, 0), Vec3(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyScene();
        RigidBody* body = Body("Body", Vec3(0));
        body->Constraints = c.constraints;
        body->AngularDrag = 0;
        // Every axis gets a speed, so an axis that stays at 0 was held there. Gravity takes only
        // about 0.2 a step from the 2 along y, so the free y axis cannot come back to 0 within the
        // four steps.
        body->SetVelocity(Vec3(1, 2, 3));
        // One axis at a time, so each frozen axis shows on its own.
        body->SetAngularVelocity(Vec3(1, 0, 0));
        Steps(1);
        const engine::Quat afterX = body->Rotation();
        body->SetAngularVelocity(Vec3(0, 1, 0));
        Steps(1);
        const engine::Quat afterY = body->Rotation();
        body->SetAngularVelocity(Vec3(0, 0, 1));
        Steps(1);
        const engine::Quat afterZ = body->Rotation();
        // Pushes once more after the first steps, since a frozen axis must also refuse velocity
        // that arrives later through AddForce.
        body->AddForce(Vec3(5, 5, 5), ForceMode::VelocityChange);
        Steps(1);

        const Vec3 p = body->Position();
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(axis);
            // Compared with exactly 0, without a tolerance: a frozen axis may not drift at all.
            EXPECT_EQ(p[axis] != 0, c.movedAxes[axis] != 0) << p[axis];
            if (c.movedAxes[axis] == 0) {
                EXPECT_EQ(body->Velocity()[axis], 0);
            }
        }
        // One radian a second for 0.02 s turns the body by about 1.15 degrees, so 0.5 separates a
        // turn from none. Each angle is taken from the rotation before it, which leaves one axis
        // per comparison.
        EXPECT_EQ(engine::AngleBetween(engine::IdentityQuat(), afterX) > 0.5f, c.turnedAxes.x != 0);
        EXPECT_EQ(engine::AngleBetween(afterX, afterY) > 0.5f, c.turnedAxes.y != 0);
        EXPECT_EQ(engine::AngleBetween(afterY, afterZ) > 0.5f, c.turnedAxes.z != 0);
    }
}

TEST_F(PhysicsBodyTest, ForceModesAndDrag) {
    // Only Force and Impulse divide by the mass, and only Force and Acceleration multiply by the
    // step. For 10 on a mass of 2 that gives 0.1, 0.2, 5 and 10, in the order of the rows.
    const struct {
        const char* name;
        ForceMode mode;
        bool immediate;      // the velocity changes inside AddForce
        float velocityGain;  // after one step, for a force of 10 on a mass of 2
    } cases[] = {
        {"force", ForceMode::Force, false, 10 / 2.0f * kDt},
        {"acceleration", ForceMode::Acceleration, false, 10 * kDt},
        {"impulse", ForceMode::Impulse, true, 10 / 2.0f},
        {"velocity change", ForceMode::VelocityChange, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyScene();
        RigidBody* body = Body("Body", Vec3(0));
        body->UseGravity = false;
        body->Mass = 2;
        body->AddForce(Vec3(10, 0, 0), c.mode);
        EXPECT_FLOAT_EQ(body->Velocity().x, c.immediate ? c.velocityGain : 0);
        Steps(1);
        EXPECT_FLOAT_EQ(body->Velocity().x, c.velocityGain);
        Steps(1);
        EXPECT_FLOAT_EQ(body->Velocity().x, c.velocityGain) << "forces last one step";
    }

    RigidBody* body = Body("Dragged", Vec3(0));
    body->UseGravity = false;
    body->Drag = 5;
    body->SetVelocity(Vec3(0, 0, 10));
    Steps(1);
    // Drag divides the velocity by 1 + drag * dt, here 10 / 1.1 = 9.09. Multiplying by 1 - drag *
    // dt would give 9.0 and fail.
    EXPECT_FLOAT_EQ(body->Velocity().z, 10 / (1 + 5 * kDt));
}

TEST_F(PhysicsBodyTest, DynamicBodiesComeToRestOnStaticCollidersAndPushEachOtherApart) {
    SceneObject* floor = ActiveScene().CreateObject("Floor");
    floor->transform().SetLocalScale(Vec3(20, 1, 20));
    floor->AddComponent<BoxCollider>();  // top at y = 0.5
    RigidBody* ball = Body("Ball", Vec3(0, 3, 0));
    ball->object().AddComponent<SphereCollider>();
    Steps(150);
    // The sphere's radius of 0.5 on the floor's top at 0.5 puts the centre at 1.0. The wider
    // velocity tolerance leaves room for the 0.196 that gravity adds in one step.
    EXPECT_NEAR(ball->Position().y, 1.0f, 0.01f);
    EXPECT_NEAR(ball->Velocity().y, 0.0f, 0.25f);
    Steps(100);
    EXPECT_NEAR(ball->Position().y, 1.0f, 0.01f) << "stays at rest";

    // Two bodies overlapping side by side share the push by their masses.
    RigidBody* left = Body("Left", Vec3(-0.3f, 5, 0));
    RigidBody* right = Body("Right", Vec3(0.3f, 5, 0));
    left->object().AddComponent<SphereCollider>();
    right->object().AddComponent<SphereCollider>();
    left->UseGravity = right->UseGravity = false;
    right->Mass = 3;
    Steps(1);
    const float gap = right->Position().x - left->Position().x;
    // The centres start 0.6 apart and the radii sum to 1, an overlap of 0.4. With three times the
    // mass the right body gives way by 0.1 and the left one by 0.3, ending at about 0.4 and -0.6.
    EXPECT_NEAR(gap, 1.0f, 0.01f);
    EXPECT_NEAR(-0.3f - left->Position().x, 3 * (right->Position().x - 0.3f), 1e-3f);

    // A kinematic body carried into a dynamic one pushes it and is not pushed back.
    RigidBody* pusher = Body("Pusher", Vec3(-3, 10, 0), true);
    pusher->object().AddComponent<BoxCollider>();
    RigidBody* pushed = Body("Pushed", Vec3(0, 10, 0));
    pushed->object().AddComponent<SphereCollider>();
    pushed->UseGravity = false;
    // The box's face reaches the sphere when the pusher is at x = -1, after 20 of the 30 moves.
    // The last move puts the face at 0.5, so the sphere's centre ends one radius further, at 1.0.
    for (int i = 1; i <= 30; ++i) {
        pusher->MovePosition(Vec3(-3 + 0.1f * static_cast<float>(i), 10, 0));
        Steps(1);
    }
    EXPECT_FLOAT_EQ(pusher->Position().x, 0);
    EXPECT_NEAR(pushed->Position().x, 1.0f, 0.01f);
}

}  // namespace
}  // namespace haul::test
