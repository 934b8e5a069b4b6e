// End values and shapes of the transform tweens.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/platform/tween/tween_fixture.h"

namespace haul::test {
namespace {

using engine::AngleBetween;
using engine::EulerToQuat;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using tween::AxisConstraint;
using tween::Ease;
using tween::PathType;
using tween::TweenHandle;

// Runs each kind of tween through the same timeline: start it on a fresh object, check that it is
// still active one frame before its end, then check that it has finished, has called back once and
// has left the target value behind. A new kind needs only a row with a start and a check function.
TEST_F(TweenTest, EveryKindEndsOnItsTargetValue) {
    // The path lambdas capture this vector by reference, so it has to outlive the loop over the
    // cases.
    const std::vector<Vec3> waypoints = {{2, 0, 1}, {4, 1, 3}, {1, 2, 6}};
    const struct Case {
        const char* name;
        std::function<TweenHandle(Transform&)> start;
        std::function<void(Transform&)> check;
    } cases[] = {
        {"move",
         [](Transform& t) {
             return tween::Move(t, {1, 2, 3}, 0.5f);
         },
         [](Transform& t) {
             EXPECT_TRUE(Near(t.Position(), {1, 2, 3}, 1e-5f));
         }},
        {"move x", [](Transform& t) { return tween::MoveX(t, -4, 0.5f); },
         [](Transform& t) {
             // The object starts at (7, 8, 9), so the 8 and 9 here show that the tween of one axis
             // left the other two alone.
             EXPECT_TRUE(Near(t.Position(), {-4, 8, 9}, 1e-5f));
         }},
        {"move y", [](Transform& t) { return tween::MoveY(t, -4, 0.5f); },
         [](Transform& t) {
             EXPECT_TRUE(Near(t.Position(), {7, -4, 9}, 1e-5f));
         }},
        {"move z", [](Transform& t) { return tween::MoveZ(t, -4, 0.5f); },
         [](Transform& t) {
             EXPECT_TRUE(Near(t.Position(), {7, 8, -4}, 1e-5f));
         }},
        {"local move",
         [](Transform& t) {
             return tween::LocalMove(t, {-1, 0, 5}, 0.5f);
         },
         [](Transform& t) {
             EXPECT_TRUE(Near(t.LocalPosition(), {-1, 0, 5}, 1e-5f));
         }},
        {"rotate to euler angles", [](Transform& t) { return tween::Rotate(t, Vec3(10, 200, 30), 0.5f); },
         [](Transform& t) {
             EXPECT_TRUE(SameRotation(t.Rotation(), EulerToQuat({10, 200, 30})));
         }},
        {"rotate to a quaternion",
         [](Transform& t) {
             return tween::Rotate(t, engine::AngleAxis(75, {1, 1, 0}), 0.5f);
         },
         [](Transform& t) {
             EXPECT_TRUE(SameRotation(t.Rotation(), engine::AngleAxis(75, {1, 1, 0})));
         }},
        {"local rotate", [](Transform& t) { return tween::LocalRotate(t, Vec3(0, 45, 0), 0.5f); },
         [](Transform& t) {
             EXPECT_TRUE(SameRotation(t.LocalRotation(), EulerToQuat({0, 45, 0})));
         }},
        {"look at",
         [](Transform& t) {
             // The point lies (3, 0, 4) from the object's position, a distance of 5, so the
             // expected forward vector is (0.6, 0, 0.8).
             return tween::LookAt(t, {7 + 3, 8, 9 + 4}, 0.5f);
         },
         [](Transform& t) { EXPECT_TRUE(Near(t.Forward(), glm::normalize(Vec3(3, 0, 4)), 1e-4f)); }},
        {"catmull-rom path",
         [&](Transform& t) { return tween::Path(t, waypoints, 0.5f, PathType::CatmullRom, 10); },
         [&](Transform& t) { EXPECT_TRUE(Near(t.Position(), waypoints.back(), 1e-5f)); }},
        {"linear path", [&](Transform& t) { return tween::Path(t, waypoints, 0.5f, PathType::Linear, 10); },
         [&](Transform& t) { EXPECT_TRUE(Near(t.Position(), waypoints.back(), 1e-5f)); }},
        {"scale", [](Transform& t) { return tween::Scale(t, Vec3(2, 3, 4), 0.5f); },
         [](Transform& t) {
             EXPECT_TRUE(Near(t.LocalScale(), {2, 3, 4}, 1e-5f));
         }},
        {"uniform scale", [](Transform& t) { return tween::Scale(t, 0.0f, 0.5f); },
         [](Transform& t) {
             EXPECT_TRUE(Near(t.LocalScale(), {0, 0, 0}, 1e-6f));
         }},
        {"scale shake",
         [](Transform& t) {
             // A shake has no target of its own. It must end on the scale it began with, which the
             // loop sets to 1.5, and the check compares exactly.
             return tween::ShakeScale(t, 0.5f, {0.5f, 0.5f, 0.5f}, 10, 90, true);
         },
         [](Transform& t) { EXPECT_EQ(t.LocalScale(), Vec3(1.5f, 1.5f, 1.5f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Object(c.name, {7, 8, 9});
        // A start scale other than 1 makes a scale tween that assumes unit scale fail.
        t.SetLocalScale(Vec3(1.5f));
        TweenHandle h = c.start(t).OnComplete(Note(c.name));
        // Stopping at frame 29 and again at frame 30 catches a tween that ends a frame early as
        // well as one that ends a frame late.
        RunFrames(29);
        EXPECT_TRUE(h.IsActive()) << "a 0.5 s tween runs for 30 frames";
        RunFrames(1);
        EXPECT_FALSE(h.IsActive());
        ASSERT_EQ(_calls.size(), 1u);
        EXPECT_EQ(_calls[0], c.name);
        c.check(t);
        // The next case expects its own completion note to be the only entry.
        _calls.clear();
    }
}

// The targets are in world space while the child hangs under a moved, turned and scaled parent, so
// the tween has to undo all three. World (0, 5, 0) is (-10, 5, 0) from the parent, which its yaw
// of 90 degrees and scale of 2 turn into local (0, 2.5, -5).
TEST_F(TweenTest, WorldTweensOfAChildReachTheirWorldTargets) {
    Transform& parent = Object("parent", {10, 0, 0});
    parent.SetRotation(EulerToQuat({0, 90, 0}));
    parent.SetLocalScale(Vec3(2));
    Transform& child = Object("child", {10, 0, 2}, &parent);
    tween::Move(child, {0, 5, 0}, 0.2f);
    tween::Rotate(child, Vec3(0, 0, 90), 0.2f);
    RunFrames(12);
    EXPECT_TRUE(Near(child.Position(), {0, 5, 0}, 1e-4f));
    EXPECT_TRUE(SameRotation(child.Rotation(), EulerToQuat({0, 0, 90})));
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
    Transform& a = Object("a");
    Transform& b = Object("b");
    Transform& c = Object("c");
    tween::Move(a, {1, 0, 0}, 1.0f);
    tween::Move(b, {1, 0, 0}, 1.0f).SetEase(Ease::InQuad);
    // The new default reaches only tweens created after this line. Halfway through, `a` is still
    // on OutQuad at 0.75, `b` follows its explicit InQuad at 0.25, and `c` is linear at 0.5.
    tween::SetDefaultEase(Eng(), Ease::Linear);
    tween::Move(c, {1, 0, 0}, 1.0f);
    RunFrames(30);
    EXPECT_NEAR(a.Position().x, 0.75f, 1e-4f);
    EXPECT_NEAR(b.Position().x, 0.25f, 1e-4f);
    EXPECT_NEAR(c.Position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, MoveAlongOneAxisLeavesTheOtherComponentsToWhoeverMovesThem) {
    Transform& t = Object("sinking", {1, 2, 3});
    // The target is an absolute height, 2 - 150 = -148, not a distance to sink.
    tween::MoveY(t, 2 - 150.0f, 1.0f);
    for (int frame = 0; frame < 60; ++frame) {
        // Something else slides the object in x while it sinks.
        Vec3 p = t.Position();
        // The slide happens before the tween's update in each frame. If the tween wrote back an x
        // remembered from its start, the 60 steps of 0.1 would be lost and x would not reach 7.
        t.SetPosition({p.x + 0.1f, p.y, p.z});
        Eng().Frame();
        EXPECT_FLOAT_EQ(t.Position().z, 3.0f);
    }
    EXPECT_NEAR(t.Position().x, 1 + 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(t.Position().y, -148.0f);
}

// Angles that are close as rotations can be far apart as numbers: from 350 to 10 degrees is a turn
// of 20, but blending the raw angles would sweep through 340. The expected turn is therefore never
// above 180.
TEST_F(TweenTest, RotationTakesTheShortestArc) {
    const struct {
        const char* name;
        Vec3 from, to;
        float turn;  // degrees
    } cases[] = {
        {"350 to 10 degrees of yaw", {0, 350, 0}, {0, 10, 0}, 20},
        {"10 to 350 degrees of yaw", {0, 10, 0}, {0, 350, 0}, 20},
        {"-170 to 170 degrees of roll", {0, 0, -170}, {0, 0, 170}, 20},
        {"0 to 270 degrees of yaw", {0, 0, 0}, {0, 270, 0}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Object(c.name);
        t.SetEulerAngles(c.from);
        // The start is kept as a quaternion because the turn is measured as the angle between two
        // rotations, which does not depend on how the Euler angles are written.
        const Quat start = t.Rotation();
        tween::Rotate(t, c.to, 1.0f).SetEase(Ease::Linear);
        float largest = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Eng().Frame();
            // The end rotation alone can't tell the short way from the long one. The long way
            // round would pass 180 degrees from the start, so the largest angle seen gives it
            // away.
            largest = std::max(largest, AngleBetween(start, t.Rotation()));
            // Index 29 is the 30th of 60 frames. With a linear ease half the turn is done, for
            // example 10 of 20 degrees.
            if (frame == 29) {
                EXPECT_NEAR(AngleBetween(start, t.Rotation()), c.turn / 2, 0.05f);
            }
        }
        EXPECT_NEAR(largest, c.turn, 0.05f);
        EXPECT_TRUE(SameRotation(t.Rotation(), EulerToQuat(c.to)));
    }
}

TEST_F(TweenTest, LookAtEndsFacingThePointAndAConstraintOnlyTurnsAboutItsAxis) {
    Transform& full = Object("full", {1, 0, 1});
    // The point is (0, 3, 4) away, so this object has to pitch up, while the next one may only
    // turn about y.
    tween::LookAt(full, {1, 3, 5}, 0.1f);
    Transform& yaw = Object("yaw", {1, 0, 1});
    yaw.SetEulerAngles({20, 0, 0});  // pitched down
    const Quat pitched = yaw.Rotation();
    tween::LookAt(yaw, {5, 3, 1}, 0.1f, AxisConstraint::Y);
    RunFrames(6);

    EXPECT_TRUE(Near(full.Forward(), glm::normalize(Vec3(0, 3, 4)), 1e-4f));
    EXPECT_GT(full.Up().y, 0.0f) << "the look rotation keeps the object upright";
    // Turned 90 degrees about world up towards +x; the pitch is kept, the point's height is ignored.
    EXPECT_TRUE(SameRotation(yaw.Rotation(), engine::AngleAxis(90, engine::vec3::up) * pitched));
    const Vec3 f = yaw.Forward();
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
    // The sign matters: a turn the wrong way would face -x and still pass the check on z.
    EXPECT_GT(f.x, 0.0f);
}

// The direction to the point has zero length here and can't be normalized, so the tween has no
// rotation to aim for and must leave the present one. Seven frames take it one past its 0.1 s.
TEST_F(TweenTest, LookAtItsOwnPositionKeepsTheRotation) {
    Transform& t = Object("t", {1, 2, 3});
    t.SetEulerAngles({0, 30, 0});
    const Quat before = t.Rotation();
    tween::LookAt(t, {1, 2, 3}, 0.1f);
    RunFrames(7);
    EXPECT_TRUE(SameRotation(t.Rotation(), before));
}

// Distance from each of `points` to the nearest recorded position.
std::vector<float> Nearest(const std::vector<Vec3>& points, const std::vector<Vec3>& trail) {
    std::vector<float> out;
    for (const Vec3& p : points) {
        // Larger than any distance in these tests, so the first trail position always replaces it.
        // An empty trail would leave 1e9 for every point, which fails the caller's limit.
        float best = 1e9f;
        for (const Vec3& q : trail)
            best = std::min(best, glm::length(p - q));
        out.push_back(best);
    }
    return out;
}

TEST_F(TweenTest, PathsPassThroughEveryPointAtConstantSpeed) {
    // The straight segments from the origin are 4, 6.7, 6.6, 6 and 3 units long. Giving each
    // segment an equal share of the time would therefore show up as uneven frame steps.
    const std::vector<Vec3> points = {{4, 0, 0}, {4, 3, 6}, {-2, 1, 8}, {-2, 1, 2}, {0, 0, 0}};
    const struct {
        const char* name;
        PathType type;
        int resolution;
        float speedSpread;  // largest relative difference between frame steps
    } cases[] = {
        {"linear", PathType::Linear, 10, 1e-3f},
        {"catmull-rom", PathType::CatmullRom, 10, 0.03f},
        {"catmull-rom, fine", PathType::CatmullRom, 50, 2e-3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Object(c.name, {0, 0, 0});
        // A frame step of about 0.1 units: each point is met within half a step.
        tween::Path(t, points, 6.0f, c.type, c.resolution).SetEase(Ease::Linear);
        // The start position goes in first, so the trail has 361 entries and 360 steps.
        std::vector<Vec3> trail{t.Position()};
        for (int frame = 0; frame < 360; ++frame) {
            Eng().Frame();
            trail.push_back(t.Position());
        }
        float length = 0;
        for (size_t i = 1; i < trail.size(); ++i)
            length += glm::length(trail[i] - trail[i - 1]);
        // The mean step is taken from the measured trail, as the length of a curved path is not
        // known beforehand. The limits below are relative to it.
        const float step = length / 360.0f;
        // Frame steps measured as chords; steps next to a waypoint are left out (a chord cuts the corner).
        float shortest = 1e9f, longest = 0;
        for (size_t i = 1; i < trail.size(); ++i) {
            bool nearCorner = false;
            // The last waypoint is also the starting position, so this leaves out the first steps
            // of the path too.
            for (const Vec3& p : points)
                nearCorner |=
                    glm::length(trail[i] - p) < 2 * step || glm::length(trail[i - 1] - p) < 2 * step;
            if (nearCorner) continue;
            const float d = glm::length(trail[i] - trail[i - 1]);
            shortest = std::min(shortest, d);
            longest = std::max(longest, d);
        }
        // On an evenly stepped path a waypoint lies at most half a step from the nearest frame
        // position. The extra 0.01 allows for small differences in speed.
        for (float d : Nearest(points, trail))
            EXPECT_LE(d, step * 0.51f);
        EXPECT_LE((longest - shortest) / step, c.speedSpread);
        EXPECT_TRUE(Near(t.Position(), points.back(), 1e-5f));
    }
}

TEST_F(TweenTest, APathStartsWhereTheObjectIsWhenItBeginsAndSkipsRepeatedPoints) {
    // The object stands on the first waypoint already.
    Transform& t = Object("walker", {1, 1, 0});
    // The start and the first two waypoints coincide, which leaves a straight run from x = 1 to x
    // = 5. Kept as separate points, they could make the curve swing back below x = 1 or divide by
    // a zero length.
    tween::Path(t, std::vector<Vec3>{{1, 1, 0}, {1, 1, 0}, {5, 1, 0}}, 1.0f, PathType::CatmullRom, 10)
        .SetEase(Ease::Linear);
    float lowestX = 1;
    for (int frame = 0; frame < 60; ++frame) {
        Eng().Frame();
        lowestX = std::min(lowestX, t.Position().x);
        EXPECT_NEAR(t.Position().y, 1.0f, 1e-5f);
    }
    EXPECT_GE(lowestX, 1.0f - 1e-5f) << "no loop at the repeated point";
    EXPECT_TRUE(Near(t.Position(), {5, 1, 0}, 1e-5f));

    Transform& late = Object("late", {0, 0, 0});
    tween::Path(late, {{0, 0, 10}}, 0.5f, PathType::Linear).SetDelay(0.5f).SetEase(Ease::Linear);
    RunFrames(10);
    late.SetPosition({0, 0, 5});  // moved during the delay: the path starts from here
    RunFrames(35);
    // 45 frames have run: 30 of delay and 15 of the path's 30. Halfway from z = 5 to z = 10 is
    // 7.5, whereas a start position taken at creation would give 5.
    EXPECT_NEAR(late.Position().z, 7.5f, 1e-3f);
}

TEST_F(TweenTest, ScaleShakeSwingsOnlyTheShakenAxesAndReturnsToTheStartScale) {
    Transform& t = Object("jelly");
    t.SetLocalScale({0.8f, 1.2f, 0.8f});
    tween::ShakeScale(t, 3.0f, {0, 0.5f, 0}, 6, 100, true);
    float highest = 0, lowest = 0;
    int crossings = 0;
    float previous = 0;
    float earlyPeak = 0, latePeak = 0;
    for (int frame = 0; frame < 180; ++frame) {
        Eng().Frame();
        const Vec3 s = t.LocalScale();
        // Axes with zero strength are compared exactly, so even a rounding error in them counts as
        // a change.
        EXPECT_EQ(s.x, 0.8f);
        EXPECT_EQ(s.z, 0.8f);
        const float offset = s.y - 1.2f;
        highest = std::max(highest, offset);
        lowest = std::min(lowest, offset);
        // The product is negative only when the offset changed sign since the last frame.
        // `previous` starts at 0, so the first frame never counts as a crossing.
        if (previous * offset < 0) ++crossings;
        previous = offset;
        // Compares the first second of the three with the last one; the second between them
        // belongs to neither peak.
        if (frame < 60) earlyPeak = std::max(earlyPeak, std::abs(offset));
        if (frame >= 120) latePeak = std::max(latePeak, std::abs(offset));
    }
    EXPECT_EQ(t.LocalScale(), Vec3(0.8f, 1.2f, 0.8f));
    EXPECT_LE(highest, 0.5f + 1e-5f);
    EXPECT_GE(lowest, -0.5f - 1e-5f);
    EXPECT_GT(highest - lowest, 0.4f) << "it shakes";
    EXPECT_GE(crossings, 6) << "back and forth through the start value";
    EXPECT_GT(earlyPeak, latePeak) << "the swings fade out";
}

// With the randomness at 0 and the fade off the swing is predictable, so both extremes can be held
// to within 0.02 of the strength, here scales of 1.25 and 0.75.
TEST_F(TweenTest, ShakeWithoutRandomnessOrFadeSwingsTheFullStrength) {
    Transform& t = Object("t");
    tween::ShakeScale(t, 1.0f, {0.25f, 0, 0}, 10, 0, false);
    float highest = 0, lowest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Eng().Frame();
        highest = std::max(highest, t.LocalScale().x - 1);
        lowest = std::min(lowest, t.LocalScale().x - 1);
    }
    EXPECT_NEAR(highest, 0.25f, 0.02f);
    EXPECT_NEAR(lowest, -0.25f, 0.02f);
    EXPECT_EQ(t.LocalScale(), Vec3(1));
}

TEST_F(TweenTest, SnappingRoundsEveryFrameValue) {
    Transform& t = Object("t", {0.3f, 0.7f, 0});
    tween::Move(t, {10, 0.7f, -3}, 1.0f).SetSnapping();
    Transform& r = Object("r");
    tween::Rotate(r, Vec3(0, 33, 0), 1.0f).SetSnapping();
    for (int frame = 0; frame < 60; ++frame) {
        Eng().Frame();
        const Vec3 p = t.Position();
        EXPECT_EQ(p, glm::round(p));
        const float yaw = r.EulerAngles().y;
        // The yaw passes through a quaternion and back, so it comes out only near a whole degree
        // and needs a tolerance, unlike the position above.
        EXPECT_NEAR(yaw, std::round(yaw), 2e-3f);
    }
    // Snapping applies to the final value as well: the target height of 0.7 ends up as 1.
    EXPECT_EQ(t.Position(), Vec3(10, 1, -3));
    EXPECT_NEAR(r.EulerAngles().y, 33.0f, 2e-3f);
}

TEST_F(TweenTest, ATweenOfAnInactiveObjectKeepsGoing) {
    Transform& t = Object("hidden");
    tween::Move(t, {3, 0, 0}, 0.5f);
    RunFrames(10);
    // Hidden after 10 of its 30 frames, the object must still arrive on time, so the update can't
    // depend on the active state.
    t.object().SetActive(false);
    RunFrames(20);
    EXPECT_TRUE(Near(t.Position(), {3, 0, 0}, 1e-5f));
}

}  // namespace
}  // namespace haul::test
