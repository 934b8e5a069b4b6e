/*
 * Pins down the rotation conventions and the parent and child arithmetic of transforms. The Euler
 * tests call free functions and need no engine; the transform tests build small hierarchies in an
 * empty scene from the engine fixture. Results are compared as vectors or rotations within a
 * tolerance, since the values pass through float trigonometry.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/platform/engine/expect_near.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Quat;
using engine::Vec3;

TEST(EulerTest, AnglesApplyZThenXThenYInALeftHandedFrame) {
    struct Case {
        const char* name;
        Vec3 euler;
        Vec3 axis;
        Vec3 expected;
    };
    // The two mixed rows fix the order. With {90, 0, 90}, roll takes +X to +Y and pitch then takes
    // +Y to +Z; pitch first would leave +X alone and the result would be +Y. With {90, 90, 0},
    // pitch takes +Y to +Z and yaw takes that to +X.
    const Case cases[] = {
        {"yaw 90 turns forward to the right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {"pitch 90 looks down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"roll 90 turns right to up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {"Z before X: roll then pitch", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        {"X before Y: pitch then yaw", {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
        {"yaw 180", {0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(engine::EulerToQuat(c.euler) * c.axis, c.expected);
    }
}

TEST(EulerTest, QuatToEulerRoundTripsIntoTheZeroTo360Range) {
    const Vec3 cases[] = {{10, 20, 30}, {-30, 45, 0}, {0, 270, 15}, {80, -100, -60}, {0, 0, 0}, {45, 359, 1}};
    for (const Vec3& euler : cases) {
        SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
        Quat q = engine::EulerToQuat(euler);
        Vec3 back = engine::QuatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The bound is strict, so 360 must come back as 0. In float, a tiny negative angle
            // plus 360 rounds to exactly 360, which would fail here.
            EXPECT_LT(back[i], 360.0f);
        }
        Quat again = engine::EulerToQuat(back);
        // The angles themselves are not compared, as -30 comes back as 330. A quaternion and its
        // negative are the same rotation, so a dot product of -1 counts as equal too.
        EXPECT_NEAR(std::fabs(glm::dot(q, again)), 1.0f, 1e-5f);
    }
}

TEST(EulerTest, LookRotationPointsForwardAlongTheDirection) {
    // The direction has length 1.414, so LookRotation has to cope with input that is not
    // normalised.
    Quat q = engine::LookRotation(Vec3(1, 0, 1));
    ExpectNear(q * engine::vec3::forward, glm::normalize(Vec3(1, 0, 1)));
    ExpectNear(q * engine::vec3::up, engine::vec3::up);
    // A zero direction has no forward to follow and must leave forward unchanged instead of giving
    // NaN.
    ExpectNear(engine::LookRotation(Vec3(0, 0, 0)) * engine::vec3::forward, engine::vec3::forward);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldAndLocalValuesRoundTripThroughAParentChain) {
    engine::Scene& scene = EmptyScene();
    auto& parent = scene.CreateObject("parent")->transform();
    parent.SetLocalPosition({10, 0, 5});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    auto& child = scene.CreateObject("child", &parent)->transform();
    child.SetLocalPosition({0, 0, 1});
    ExpectNear(child.Position(), {12, 0, 5});  // forward of the parent is +X, scaled by 2
    ExpectNear(child.Forward(), {1, 0, 0});

    // Setting a world position has to undo the parent: the offset (-10, 3, -5) turned back by 90
    // degrees is (5, 3, -10), and halved for the scale it gives the local position (2.5, 1.5, -5).
    child.SetPosition({0, 3, 0});
    ExpectNear(child.Position(), {0, 3, 0});
    ExpectNear(parent.TransformPoint(child.LocalPosition()), {0, 3, 0});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3});

    child.SetRotation(engine::EulerToQuat({0, 0, 0}));
    // To face the world's forward under a parent turned by 90, the child needs a local yaw of -90,
    // which reads as 270.
    ExpectNear(child.LocalEulerAngles(), {0, 270, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementAndUpdatesRoots) {
    engine::Scene& scene = EmptyScene();
    auto& a = scene.CreateObject("a")->transform();
    a.SetPosition({5, 0, 0});
    a.SetEulerAngles({0, 45, 0});
    auto& b = scene.CreateObject("b")->transform();
    b.SetPosition({1, 2, 3});
    b.SetParent(&a);
    // SetParent keeps the world position unless told otherwise, so b's local values change under
    // the moved and turned a.
    ExpectNear(b.Position(), {1, 2, 3});
    EXPECT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(a.Find("b"), &b);
    b.SetParent(nullptr, false);
    EXPECT_EQ(scene.Roots().size(), 2u);
    a.SetParent(&b);
    b.SetParent(&a);  // would be a cycle: refused
    EXPECT_EQ(b.Parent(), nullptr);
}

TEST_F(TransformTest, AnInactiveParentMakesReparentedChildrenInactive) {
    engine::Scene& scene = EmptyScene();
    auto* off = scene.CreateObject("off");
    off->SetActive(false);
    auto* child = scene.CreateObject("child");
    EXPECT_TRUE(child->ActiveInHierarchy());
    child->transform().SetParent(&off->transform());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // ActiveSelf is the object's own switch and is untouched by the move; ActiveInHierarchy also
    // takes the parents into account.
    EXPECT_TRUE(child->ActiveSelf());
}

}  // namespace
}  // namespace haul::test
