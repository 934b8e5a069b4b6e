/*
 * Runs a rope, its head body and its length cursor through real engine frames and checks lengths,
 * strain, end points and stability. A test builds a JSON scene, and Load puts it in the engine and
 * looks up the three components as raw pointers. The test then moves the head or changes the
 * length through the cursor, and runs frames so the physics can answer. Strain, the measured
 * length over the rest length, is the main reading: 1 is taut, above 1 stretched, below 1 slack.
 * The pointers hold only until the next load or until their object is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/rope/length_cursor.h"
#include "platform/rope/rope.h"
#include "platform/rope/rope_types.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Vec3;

// A rope assembly as content builds it: the rope on its own object with a tube and its cursor below it, the
// head (a rigid body) beside it.
std::string Assembly(bool kinematicHead, float headZ, float length = 0) {
    // A length of 0 stands for "not authored", and the rope then takes the distance to its head.
    // std::to_string writes plain decimals, so even 1e9f comes out as a valid JSON number without
    // an exponent.
    return R"({"objects": [{"name": "Assembly", "children": [
        {"name": "Rope", "components": [
            {"type": "Rope", "EndBody": "@Assembly/Head", "Length": )" +
           std::to_string(length) + R"(},
            {"type": "TubeRenderer"}],
         "children": [{"name": "Cursor", "components": [{"type": "LengthCursor"}]}]},
        {"name": "Head", "transform": {"position": [0, 0, )" +
           std::to_string(headZ) + R"(]},
         "components": [{"type": "RigidBody", "IsKinematic": )" +
           (kinematicHead ? "true" : "false") + R"(}]}]}]})";
}

class RopeTest : public EngineTest {
protected:
    // Scene JSON names components by type, so the rope types are registered in the constructor,
    // which gtest runs before the test body loads a scene.
    RopeTest() { rope::RegisterRopeTypes(Eng().components()); }

    // The ASSERT macros need a function returning void, which is why the components go out through
    // members. A ContentError from the loader passes through to the caller and leaves the members
    // as they were.
    void Load(const std::string& json) {
        LoadSceneJson(json);
        _rope = ActiveScene().FindObject("Assembly/Rope")->GetComponent<rope::Rope>();
        _head = ActiveScene().FindObject("Assembly/Head")->GetComponent<engine::RigidBody>();
        // Found the way the game finds it: somewhere below the assembly.
        _cursor = ActiveScene().FindObject("Assembly")->GetComponentInChildren<rope::LengthCursor>();
        ASSERT_NE(_rope, nullptr);
        ASSERT_NE(_head, nullptr);
        ASSERT_NE(_cursor, nullptr);
    }
    // One fixed step per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Eng().Frame(Eng().time().fixedDeltaTime);
    }
    float Strain() const { return _rope->MeasuredLength() / _rope->RestLength(); }

    // Owned by the scene, not by the fixture. A second Load replaces them, and destroying the
    // head's object leaves _head unusable.
    rope::Rope* _rope = nullptr;
    engine::RigidBody* _head = nullptr;
    rope::LengthCursor* _cursor = nullptr;
};

TEST_F(RopeTest, AuthoredAssemblyStartsTautToItsHeadAndDrawsItsTube) {
    Load(Assembly(true, 6));
    EXPECT_NEAR(_rope->RestLength(), 6.0f, 1e-4f) << "no length authored: the distance to the head";
    EXPECT_NEAR(Strain(), 1.0f, 1e-3f);
    EXPECT_EQ(_cursor->TargetRope(), _rope);
    // ChangeLength shows in RestLength at once, with no step between. The tube and the strain are
    // read only after frames have run.
    _cursor->ChangeLength(9.5f);
    EXPECT_FLOAT_EQ(_rope->RestLength(), 9.5f);
    Steps(3);
    auto* tube = _rope->object().GetComponent<engine::TubeRenderer>();
    ASSERT_EQ(tube->Points.size(), _rope->ParticleCount());
    // Both ends are compared exactly, without a tolerance: the first point on the anchor at the
    // origin, the last on the head.
    EXPECT_EQ(tube->Points.front(), Vec3(0));
    EXPECT_EQ(tube->Points.back(), _head->transform().Position());
    EXPECT_LT(Strain(), 1.0f) << "9.5 units of rope over a gap of 6";
}

TEST_F(RopeTest, AuthoredLengthAndUnknownFieldsAreRead) {
    Load(Assembly(true, 6, 4));
    EXPECT_FLOAT_EQ(_rope->RestLength(), 4.0f);
    EXPECT_NEAR(Strain(), 1.5f, 1e-3f) << "a rope of 4 held across 6";
    try {
        // The field name is misspelt on purpose. The loader must refuse it rather than ignore it,
        // and its message must quote the name so an author can find it.
        LoadSceneJson(R"({"objects": [{"name": "R", "components": [{"type": "Rope", "Lenght": 3}]}]})",
                      "bad");
        ADD_FAILURE() << "a misspelt field loads";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Lenght"), std::string::npos) << e.what();
    }
}

TEST_F(RopeTest, NoRopeGrowsPastItsLongestLength) {
    try {
        // This load throws before the members are set, so the test needs the second Load below
        // before it touches _rope or _cursor.
        Load(Assembly(true, 6, 5000));
        ADD_FAILURE() << "a rope of 5,000 units loads";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Length"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("at most 1000"), std::string::npos) << e.what();
    }
    // A head a billion units away, then paying out rope without end: held at the longest length.
    Load(Assembly(true, 1e9f));
    const float longest = rope::RopeSolver::kMaxRestLength;
    EXPECT_FLOAT_EQ(_rope->RestLength(), longest);
    // One request beyond the gap to the head, one huge value, and one just a unit over the limit;
    // each must end at the same clamped length.
    for (float asked : {2e9f, 1e30f, longest + 1}) {
        _cursor->ChangeLength(asked);
        Steps(1);
        EXPECT_FLOAT_EQ(_rope->RestLength(), longest) << asked;
    }
    // The particle count must stay tied to the clamped length. With a segment length of 0.5, for
    // example, the bound is 1000 / 0.5 * 2 + 2 = 4002 particles, however long a rope was asked
    // for.
    EXPECT_LE(_rope->ParticleCount(), static_cast<size_t>(longest / _rope->SegmentLength * 2 + 2));
    // The load and the three requests each run into the limit, so a warning per clamp would give
    // more than one.
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning), 1u) << "warned once";
}

TEST_F(RopeTest, KinematicHeadDrivesTheEndAndStretchesTheRope) {
    Load(Assembly(true, 6));
    // Dragged away the way the drag input moves it: MovePosition once a frame, 1 unit at a time.
    Vec3 target(0, 0.5f, 6);
    for (int i = 0; i < 10; ++i) {
        // Ten of these moves take the target from (0, 0.5, 6) to (3, 0.5, 16), about 16.3 from the
        // anchor.
        target += Vec3(0.3f, 0, 1);
        _head->MovePosition(target);
        Steps(1);
        EXPECT_GT(Strain(), 1.0f) << "frame " << i;
    }
    Steps(2);
    EXPECT_EQ(_rope->Points().back(), target) << "the end sits on the body";
    EXPECT_EQ(_head->Position(), target) << "the rope does not move a kinematic body";
    // The rest length is still 6, so the strain must reach about 16.3 / 6 = 2.71.
    EXPECT_GT(Strain(), glm::length(target) / 6 - 0.01f);
    // Brought back towards the anchor, the rope goes slack.
    for (int i = 0; i < 12; ++i) {
        // Twelve moves back end at (0, 0.5, 4), about 4.03 from the anchor, so the strain should
        // settle near 0.67.
        target -= Vec3(0.25f, 0, 1);
        _head->MovePosition(target);
        Steps(1);
    }
    EXPECT_LT(Strain(), 1.0f);
    // The gap over the rest length, less whatever the rope pushed back along itself is squeezed.
    EXPECT_LE(Strain(), glm::length(target) / 6 + 0.02f);
    EXPECT_GT(Strain(), glm::length(target) / 6 - 0.15f);
}

TEST_F(RopeTest, ShorteningRopeDragsADynamicHeadBackToTheAnchor) {
    Load(Assembly(false, 12));
    Steps(5);
    const float before = glm::length(_head->Position());
    EXPECT_NEAR(before, 12.0f, 0.3f) << "a taut rope holds its head";
    float previous = before;
    int frames = 0;
    // The frame cap ends the loop if the rest length ever stops shrinking, so a failure shows up
    // as a wrong count and not as a hang.
    while (_rope->RestLength() > 1 && frames < 200) {
        // Winds in 10 units per second. From 12 down to 1 that is 11 units, or 1.1 s, which makes
        // the 55 frames expected below at a fixed step of 0.02 s.
        _cursor->ChangeLength(_rope->RestLength() - 10 * Eng().time().fixedDeltaTime);
        Steps(1);
        ++frames;
        const float distance = glm::length(_head->Position());
        // The anchor is at the origin, so the head's position is also the vector from anchor to
        // head, and a negative dot product with the velocity means it moves inwards. The last 2
        // units of rope are wound in without these checks.
        if (_rope->RestLength() > 2) {
            EXPECT_LE(distance, previous + 0.01f) << "frame " << frames;
            // The body's velocity follows the end: towards the anchor.
            EXPECT_LT(glm::dot(_head->Velocity(), _head->Position()), 0.0f) << "frame " << frames;
        }
        previous = distance;
    }
    EXPECT_NEAR(static_cast<float>(frames), 55.0f, 2.0f);
    EXPECT_LT(glm::length(_head->Position()), 1.6f);
    EXPECT_EQ(_rope->object().GetComponent<engine::TubeRenderer>()->Points.back(),
              _head->transform().Position());
}

TEST_F(RopeTest, HeadLetGoFallsOnTheRopeAndHangsFromIt) {
    // A head held out in the air, then made dynamic: the rope catches it under the anchor.
    Load(R"({"objects": [{"name": "Assembly", "children": [
        {"name": "Rope", "transform": {"position": [0, 10, 0]}, "components": [{"type": "Rope",
            "EndBody": "@Assembly/Head", "CollideWithGround": false}],
         "children": [{"name": "Cursor", "components": [{"type": "LengthCursor"}]}]},
        {"name": "Head", "transform": {"position": [4, 10, 0]}, "components": [{"type": "RigidBody",
            "IsKinematic": true, "Drag": 2}]}]}]})");
    // The head is kinematic while the scene loads, so the rope takes its rest length, 4, from a
    // head that has not moved yet.
    _head->SetKinematic(false);
    float lowest = 10;
    for (int i = 0; i < 400; ++i) {
        Steps(1);
        // The head may swing freely but stay within 3 percent of the rope's length: 4 * 1.03 =
        // 4.12 from the anchor at (0, 10, 0).
        EXPECT_LT(glm::length(_head->Position() - Vec3(0, 10, 0)), 4 * 1.03f) << "step " << i;
        lowest = std::min(lowest, _head->Position().y);
    }
    // The lowest point of the swing is y = 10 - 4 = 6, so 6.2 shows it came down nearly the full
    // length.
    EXPECT_LT(lowest, 6.2f) << "it swings through the bottom";
    const Vec3 p = _head->Position();
    EXPECT_NEAR(p.x, 0.0f, 0.3f);
    EXPECT_NEAR(p.y, 10 - 4, 0.3f) << "it hangs a rope's length below the anchor";
}

TEST_F(RopeTest, AnchorFollowsItsTransformAndADestroyedHeadLeavesTheEndFree) {
    Load(Assembly(true, 6));
    _rope->transform().SetPosition(Vec3(2, 0, 0));
    Steps(1);
    EXPECT_EQ(_rope->Points().front(), Vec3(2, 0, 0));
    // _head must not be used after this; the rest of the test reads only the rope.
    ActiveScene().Destroy(&_head->object());
    Steps(200);
    // One sum covers three checks, since a NaN or an infinity in any coordinate makes the sum
    // non-finite.
    for (const Vec3& p : _rope->Points())
        EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    // With no head to hold the end, the rope must return to its rest length, neither collapsed nor
    // still stretched.
    EXPECT_NEAR(_rope->PathLength(), _rope->RestLength(), 0.1f);
}

TEST_F(RopeTest, TenThousandStepsOfViolentHeadMovesLeaveNoNaNAndNoExplosion) {
    Load(Assembly(true, 6));
    // A fixed seed makes a failing step number repeatable with the same standard library.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-30, 30);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 10000; ++i) {
        // One draw picks the event: 25 percent teleport, 10 percent MovePosition, 5 percent
        // switching between kinematic and dynamic, 5 percent a velocity of up to 300 per axis, 10
        // percent a new length from 1 to 121. The remaining 45 percent just step.
        const float r = unit(rng);
        if (r < 0.25f) {
            _head->SetPosition(Vec3(coord(rng), std::fabs(coord(rng)), coord(rng)));  // teleport
        } else if (r < 0.35f) {
            _head->MovePosition(Vec3(coord(rng), std::fabs(coord(rng)), coord(rng)));
        } else if (r < 0.40f) {
            _head->SetKinematic(!_head->IsKinematic());
        } else if (r < 0.45f) {
            _head->SetVelocity(Vec3(coord(rng), coord(rng), coord(rng)) * 10.0f);
        } else if (r < 0.55f) {
            _cursor->ChangeLength(1 + 120 * unit(rng));
        }
        Steps(1);
        for (const Vec3& p : _rope->Points()) {
            // ASSERT stops at the first bad step, so the step reported is where the trouble began.
            // Targets lie within about 52 units of the origin, so 1000 leaves ample room for
            // overshoot.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << i;
            ASSERT_LT(glm::length(p), 1000.0f) << "step " << i;
        }
        const Vec3 h = _head->Position();
        ASSERT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.z)) << "step " << i;
        ASSERT_TRUE(std::isfinite(_rope->MeasuredLength())) << "step " << i;
    }
}

TEST_F(RopeTest, StrainDrivenLengthFollowsADraggedHeadWithoutRunningAway) {
    // A controller that grows the rope while it reads stretched and shrinks it while it reads slack, as the
    // game's does: the rope has to keep up with the head, and settle once the head stops.
    Load(Assembly(true, 2));
    const float dt = 1.0f / 60;
    // Between 1.05 and 1.11 nothing changes, which gives the loop a band to settle in. Growth
    // rises with the strain: at 1.2 it is 12 units per second, or 0.2 a frame. Shrinking runs at a
    // fixed 40 per second, about 0.67 a frame.
    auto control = [&] {
        const float s = Strain();
        if (s > 1.11f)
            _cursor->ChangeLength(_rope->RestLength() + dt * 10 * s);
        else if (Strain() < 1.05f && _rope->RestLength() > 2)
            _cursor->ChangeLength(_rope->RestLength() - dt * 40);
    };
    struct Leg {
        const char* name;
        Vec3 target;
    };
    const Leg legs[] = {{"out along the field", {3, 0.5f, 40}},
                        {"across", {-15, 0.5f, 30}},
                        {"back towards the anchor", {-4, 0.5f, 8}}};
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        Vec3 head = _head->Position();
        for (int frame = 0; frame < 600;
             ++frame) {  // 10 s: at 1 unit a frame the head gets there, then rests
            head = engine::MoveTowards(head, leg.target, 1.0f);
            _head->MovePosition(head);
            Eng().Frame(dt);
            control();
            // The farthest target is about 40 from the anchor, so 120 is reached only if the
            // length runs away.
            ASSERT_LT(_rope->RestLength(), 120.0f) << "frame " << frame;
        }
        const float distance = glm::length(leg.target);
        EXPECT_GE(Strain(), 1.0f);
        EXPECT_LE(Strain(), 1.12f);
        // 1.08 is the middle of the controller's quiet band. For the first leg, 40.1 / 1.08 gives
        // a rest length of about 37.2, give or take 2.4.
        EXPECT_NEAR(_rope->RestLength(), distance / 1.08f, distance * 0.06f) << "about taut to the head";
    }
}

}  // namespace
}  // namespace haul::test
