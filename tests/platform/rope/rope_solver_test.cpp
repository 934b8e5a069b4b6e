#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/rope/rope_solver.h"

namespace haul::test {
namespace {

using engine::Vec3;
using rope::EndMode;
using rope::RopeSettings;
using rope::RopeSolver;

constexpr float kDt = 0.02f;

RopeSettings InTheAir() {
    RopeSettings s;
    s.CollideWithGround = false;
    return s;
}

void StepFor(RopeSolver& rope, int steps) {
    for (int i = 0; i < steps; ++i)
        rope.Step(kDt);
}

// Every segment within the band, the cursor segment taking the remainder, the rest lengths adding up.
void ExpectSegmentsInBand(const RopeSolver& rope) {
    const float s = rope.Settings().SegmentLength;
    const auto& rest = rope.SegmentRestLengths();
    ASSERT_EQ(rest.size() + 1, rope.ParticleCount());
    float sum = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        sum += rest[i];
        if (i > 0) {
            EXPECT_FLOAT_EQ(rest[i], s) << "segment " << i;
        } else if (rest.size() > 1) {
            EXPECT_GE(rest[0], 0.5f * s - 1e-4f);
            EXPECT_LE(rest[0], 1.5f * s + 1e-4f);
        }
    }
    EXPECT_NEAR(sum, rope.RestLength(), 1e-3f);
    const float expectedParticles = rope.RestLength() / s + 1;
    EXPECT_LE(std::fabs(static_cast<float>(rope.ParticleCount()) - expectedParticles), 1.0f);
}

TEST(RopeSolverTest, RestLengthGrowsTo120AndShrinksBackTo2InsideTheSegmentBand) {
    struct Case {
        const char* name;
        float step;       // rest length change per call; 0: one jump each way
        int solverSteps;  // simulation between calls
    };
    const Case cases[] = {
        {"small increments while simulating", 0.2f, 1},
        {"odd increments while simulating", 0.37f, 2},
        {"increments of several segments", 2.3f, 1},
        {"one jump up and one jump down", 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RopeSolver rope;
        rope.Build(Vec3(0), Vec3(0, 0, 2), 2);
        ExpectSegmentsInBand(rope);
        for (float target : {120.0f, 2.0f}) {
            if (c.step == 0) {
                rope.SetRestLength(target);
                StepFor(rope, c.solverSteps);
            } else {
                while (std::fabs(rope.RestLength() - target) > 1e-4f) {
                    const float next = rope.RestLength() < target
                                           ? std::min(target, rope.RestLength() + c.step)
                                           : std::max(target, rope.RestLength() - c.step);
                    rope.SetRestLength(next);
                    StepFor(rope, c.solverSteps);
                    ExpectSegmentsInBand(rope);
                    if (testing::Test::HasFailure()) return;
                }
            }
            EXPECT_NEAR(rope.RestLength(), target, 1e-4f);
            ExpectSegmentsInBand(rope);
        }
        EXPECT_NEAR(static_cast<float>(rope.ParticleCount()), 5.0f, 1.0f);
    }
}

TEST(RopeSolverTest, ShortRopesAndBadLengthsStaySound) {
    RopeSolver rope;
    rope.Build(Vec3(0), Vec3(0, 0, 2), 2);
    rope.SetRestLength(0.1f);  // shorter than half a segment: one segment carries it all
    EXPECT_EQ(rope.SegmentCount(), 1u);
    EXPECT_FLOAT_EQ(rope.RestLength(), 0.1f);
    rope.SetRestLength(-3);
    EXPECT_FLOAT_EQ(rope.RestLength(), 0.0f);
    rope.SetRestLength(std::nanf(""));
    EXPECT_FLOAT_EQ(rope.RestLength(), 0.0f);
    rope.SetRestLength(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(rope.RestLength(), 0.0f);
    StepFor(rope, 50);
    for (const Vec3& p : rope.Positions())
        EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
}

TEST(RopeSolverTest, StraightRopeMeasuresItsRestLength) {
    RopeSolver rope(InTheAir());
    rope.Build(Vec3(1, 2, 3), Vec3(1, 2, 13), 10);
    EXPECT_NEAR(rope.PathLength(), 10.0f, 1e-4f);
    EXPECT_NEAR(rope.MeasuredLength(), 10.0f, 1e-4f);
    // Held straight at its rest length it stays there, give or take the sag under its own weight.
    rope.SetEndMode(EndMode::Pinned);
    rope.SetEndTarget(Vec3(1, 2, 13));
    StepFor(rope, 200);
    EXPECT_NEAR(rope.MeasuredLength() / rope.RestLength(), 1.0f, 0.02f);
}

TEST(RopeSolverTest, SaggingRopeMeasuresShorterThanItsRestLength) {
    RopeSolver rope(InTheAir());
    rope.Build(Vec3(0, 10, 0), Vec3(6, 10, 0), 10);
    rope.SetEndMode(EndMode::Pinned);
    StepFor(rope, 400);
    float lowest = 10;
    for (const Vec3& p : rope.Positions())
        lowest = std::min(lowest, p.y);
    EXPECT_LT(lowest, 7.0f) << "the rope hangs";
    // The particles still lie about one rest length apart along the rope...
    EXPECT_NEAR(rope.PathLength(), 10.0f, 0.2f);
    // ...but it is slack: its taut length is the gap it spans, 6 of its 10.
    EXPECT_NEAR(rope.MeasuredLength(), 6.0f, 0.2f);
    EXPECT_LT(rope.MeasuredLength() / rope.RestLength(), 0.7f);
}

TEST(RopeSolverTest, LongRopeHangsAsOneSmoothSymmetricCurve) {
    // A long rope is swept in stretches that meet and part; none of that may show in how it hangs.
    RopeSolver rope(InTheAir());
    rope.Build(Vec3(0, 50, 0), Vec3(60, 50, 0), 100);
    rope.SetEndMode(EndMode::Pinned);
    StepFor(rope, 1500);
    const auto& p = rope.Positions();
    const size_t n = p.size();
    ASSERT_GT(n, 150u);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(p[i].y, p[n - 1 - i].y, 0.05f) << "particle " << i;
        EXPECT_NEAR(p[i].x, 60 - p[n - 1 - i].x, 0.05f) << "particle " << i;
        EXPECT_NEAR(p[i].z, 0.0f, 1e-4f);
        if (i > 0 && i < n / 2) {
            EXPECT_LT(p[i].y, p[i - 1].y) << "particle " << i;
        }
    }
    // Segments keep their length all along, at the stretch ends too.
    for (size_t i = 2; i + 1 < n; ++i) {
        EXPECT_NEAR(glm::length(p[i + 1] - p[i]), 0.5f, 0.02f) << "segment " << i;
    }
    EXPECT_NEAR(rope.PathLength(), 100.0f, 1.0f);
}

TEST(RopeSolverTest, StrainRisesAboveOneWhenTheEndIsPulledAwayAndFallsBelowWhenItComesBack) {
    for (bool ground : {true, false}) {
        SCOPED_TRACE(ground ? "lying on the ground" : "in the air");
        RopeSettings settings;
        settings.CollideWithGround = ground;
        RopeSolver rope(settings);
        const Vec3 anchor(0, ground ? 0.0f : 5.0f, 0);
        rope.Build(anchor, anchor + Vec3(0, 0, 10), 10);
        rope.SetEndMode(EndMode::Pinned);
        // Pulled out to 16 over a second.
        for (int i = 1; i <= 50; ++i) {
            const float reach = 10 + 6 * static_cast<float>(i) / 50;
            rope.SetEndTarget(anchor + Vec3(0.5f, 0, reach));
            rope.Step(kDt);
            const float strain = rope.MeasuredLength() / rope.RestLength();
            EXPECT_GT(strain, 1.0f) << "step " << i;
            EXPECT_GE(strain, reach / 10 - 0.01f) << "step " << i;
        }
        // Brought back to 4 over a second, then left there.
        for (int i = 1; i <= 80; ++i) {
            const float reach = std::max(4.0f, 16 - 12 * static_cast<float>(i) / 50);
            rope.SetEndTarget(anchor + Vec3(0.5f, 0, reach));
            rope.Step(kDt);
            if (reach < 9) {
                EXPECT_LT(rope.MeasuredLength() / rope.RestLength(), 1.0f) << "step " << i;
            }
        }
        EXPECT_NEAR(rope.MeasuredLength() / rope.RestLength(), 0.4f, 0.1f);
        EXPECT_NEAR(rope.PathLength(), 10.0f, 0.3f) << "the slack rope keeps its length";
    }
}

TEST(RopeSolverTest, ShorteningRopeDrawsADrivenEndBackToTheAnchor) {
    // The end is driven the way a dynamic body drives it: its prediction is its last position moved on by its
    // last velocity (what the physics world does with the body between rope steps).
    RopeSolver rope;
    rope.Build(Vec3(0), Vec3(0, 0, 20), 20);
    rope.SetEndMode(EndMode::Driven);
    float previousDistance = 20;
    for (int i = 0; i < 150; ++i) {
        rope.SetRestLength(std::max(1.0f, rope.RestLength() - 10 * kDt));
        rope.SetEndTarget(rope.EndPosition() + rope.EndVelocity(kDt) * kDt);
        rope.Step(kDt);
        const float distance = glm::length(rope.EndPosition());
        // Reeled in steadily; once the rope stops shortening the end may swing a little past its rest.
        if (rope.RestLength() > 2) {
            EXPECT_LE(distance, previousDistance + 0.01f) << "step " << i;
            EXPECT_LE(distance, rope.RestLength() * 1.05f + 0.1f) << "step " << i;
        }
        previousDistance = distance;
    }
    EXPECT_LT(glm::length(rope.EndPosition()), 1.5f);
}

TEST(RopeSolverTest, PinnedEndFollowsItsTarget) {
    RopeSolver rope;
    rope.Build(Vec3(0), Vec3(0, 0, 5), 5);
    rope.SetEndMode(EndMode::Pinned);
    rope.SetEndTarget(Vec3(3, 1, 4));
    EXPECT_EQ(rope.EndPosition(), Vec3(3, 1, 4)) << "at once, for the strain read before the next step";
    StepFor(rope, 20);
    EXPECT_EQ(rope.EndPosition(), Vec3(3, 1, 4));
    EXPECT_EQ(rope.Positions().front(), Vec3(0));
}

TEST(RopeSolverTest, SurvivesTenThousandStepsOfViolentEndMoves) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-40, 40);
    std::uniform_real_distribution<float> unit(0, 1);
    RopeSolver rope;
    rope.Build(Vec3(0), Vec3(0, 0, 10), 10);
    for (int i = 0; i < 10000; ++i) {
        const float r = unit(rng);
        if (r < 0.3f) {
            rope.SetEndMode(EndMode::Pinned);
            rope.SetEndTarget(Vec3(coord(rng), std::fabs(coord(rng)), coord(rng)));
        } else if (r < 0.4f) {
            rope.SetEndMode(EndMode::Driven);
            rope.SetEndTarget(Vec3(coord(rng), coord(rng), coord(rng)));
        } else if (r < 0.45f) {
            rope.SetEndMode(EndMode::Free);
        } else if (r < 0.55f) {
            rope.SetRestLength(2 + 100 * unit(rng));
        } else if (r < 0.57f) {
            rope.SetAnchor(Vec3(coord(rng), 0, coord(rng)));
        }
        rope.Step(kDt);
        for (const Vec3& p : rope.Positions()) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << i;
            ASSERT_LT(glm::length(p), 500.0f) << "step " << i;
            ASSERT_GE(p.y, -1e-3f) << "step " << i;
        }
        ASSERT_TRUE(std::isfinite(rope.MeasuredLength()));
    }
    // Left alone, it comes to rest.
    rope.SetEndMode(EndMode::Free);
    StepFor(rope, 1500);
    const auto before = rope.Positions();
    rope.Step(kDt);
    float moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
        moved = std::max(moved, glm::length(rope.Positions()[i] - before[i]));
    EXPECT_LT(moved, 0.01f);
}

}  // namespace
}  // namespace haul::test

namespace haul::test {
namespace {

// A post standing on the ground: a vertical capsule.
physics::WorldShape Post(Vec3 at, float radius) {
    return physics::WorldShape::Capsule(at - Vec3(0, 1, 0), at + Vec3(0, 3, 0), radius);
}

RopeSettings OnTheGroundAmongPosts() {
    RopeSettings s;
    s.GroundHeight = 0.15f;
    s.MaxSpeed = 20;
    s.Radius = 0.14f;
    s.EndRadius = 0.35f;
    return s;
}

// Where a rope bends round an obstacle its particles may sink into it by a hair: a third of the rope's radius.
constexpr float kContactTolerance = 0.05f;

// The deepest any simulated particle sits inside any of the shapes, counting its radius (0 when all are
// clear). A pinned end goes where it is put: keeping it out is the business of whoever moves it.
float DeepestPenetration(const RopeSolver& rope, const std::vector<physics::WorldShape>& shapes) {
    const auto& points = rope.Positions();
    const size_t simulated = rope.GetEndMode() == EndMode::Pinned ? points.size() - 1 : points.size();
    float deepest = 0;
    for (size_t i = 1; i < simulated; ++i) {
        const float r = i + 1 == points.size() ? rope.Settings().EndRadius : rope.Settings().Radius;
        for (const physics::WorldShape& s : shapes)
            deepest = std::max(deepest, r - physics::SignedDistance(s, points[i]));
    }
    return deepest;
}

// The player's drag: the pinned end carried along `path` by `stride` per step, the rope paid out as it
// stretches, the way the game's strain routine pays it out.
void Drag(RopeSolver& rope, const std::vector<Vec3>& path, float stride,
          const std::vector<physics::WorldShape>& shapes, float& deepest) {
    Vec3 at = rope.EndPosition();
    for (const Vec3& target : path) {
        while (glm::length(target - at) > 1e-4f) {
            const Vec3 d = target - at;
            at += glm::length(d) > stride ? glm::normalize(d) * stride : d;
            rope.SetEndTarget(at);
            if (rope.MeasuredLength() > rope.RestLength() * 1.05f)
                rope.SetRestLength(rope.MeasuredLength() * 1.1f);
            rope.Step(kDt);
            deepest = std::max(deepest, DeepestPenetration(rope, shapes));
        }
    }
}

TEST(RopeSolverTest, RopeLaidAroundAPostKeepsToItsSideWhileItShortens) {
    // The rope runs from its anchor past a post at z = 6 to an end at z = 12, laid to the left, to the right,
    // or with no post on the field; then its end is let go and the rope is wound in. Where the end crosses
    // the post's line says which way round it came back.
    const struct {
        const char* name;
        float side;  // -1 left of the post, +1 right of it
        bool post;
    } cases[] = {
        {"laid left of the post", -1, true},
        {"laid right of the post", 1, true},
        {"no post: the rope comes back straight", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RopeSolver rope(OnTheGroundAmongPosts());
        rope.Build(Vec3(0, 0.15f, 0), Vec3(0, 0.15f, 1), 1);
        rope.SetEndMode(EndMode::Pinned);
        const std::vector<physics::WorldShape> shapes =
            c.post ? std::vector{Post(Vec3(0, 0, 6), 0.4f)} : std::vector<physics::WorldShape>{};
        rope.SetObstacles(shapes);
        float deepest = 0;
        Drag(rope, {Vec3(c.side * 3, 0.15f, 6), Vec3(0, 0.15f, 12)}, 0.2f, shapes, deepest);

        rope.SetEndMode(EndMode::Free);
        float crossingX = NAN;
        for (int i = 0; i < 400 && rope.RestLength() > 1; ++i) {
            const float zBefore = rope.EndPosition().z;
            rope.SetRestLength(rope.RestLength() - 10 * kDt);
            rope.Step(kDt);
            deepest = std::max(deepest, DeepestPenetration(rope, shapes));
            if (zBefore >= 6 && rope.EndPosition().z < 6) crossingX = rope.EndPosition().x;
        }
        ASSERT_FALSE(std::isnan(crossingX)) << "the end came back past the post";
        if (c.post) {
            EXPECT_GT(c.side * crossingX, 0.4f + 0.35f) << "round the side it was laid on, outside the post";
            EXPECT_LT(deepest, kContactTolerance) << "no particle ever inside the post";
        } else {
            EXPECT_LT(std::fabs(crossingX), 0.4f + 0.35f) << "through where the post would stand";
        }
    }
}

TEST(RopeSolverTest, NothingTunnelsThroughPostsAtTheFastestDragAndPull) {
    // A taut rope whose end sweeps it across a row of thin posts in strides far longer than a post is thick
    // (a head speed past the game's, or frames that carry the dragged end far), then is let go and wound in
    // fast. The rope catches on the posts instead of passing through them.
    std::vector<physics::WorldShape> shapes;
    for (int i = -2; i <= 2; ++i)
        shapes.push_back(Post(Vec3(static_cast<float>(i) * 1.25f, 0, 5), 0.25f));
    const struct {
        const char* name;
        float stride;  // of the end per step
        float pullPerStep;
    } cases[] = {
        {"game speeds", 1.0f, 0.2f},
        {"strides of eight post widths", 4.0f, 0.2f},
        {"the whole sweep in one step", 8.0f, 0.2f},
        {"a pull five times the game's", 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RopeSolver rope(OnTheGroundAmongPosts());
        rope.Build(Vec3(0, 0.15f, 0), Vec3(-4, 0.15f, 10), 10.8f);
        rope.SetEndMode(EndMode::Pinned);
        rope.SetObstacles(shapes);
        StepFor(rope, 20);
        float deepest = 0;
        Drag(rope, {Vec3(4, 0.15f, 10), Vec3(-4, 0.15f, 10), Vec3(4, 0.15f, 10)}, c.stride, shapes, deepest);
        EXPECT_LT(deepest, kContactTolerance) << "while dragged";
        // It crossed the row between the first two posts before the sweep; caught on the second one, it still
        // does.
        const auto& p = rope.Positions();
        float crossing = NAN;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            if (p[i].z < 5 && p[i + 1].z >= 5)
                crossing = p[i].x + (p[i + 1].x - p[i].x) * (5 - p[i].z) / (p[i + 1].z - p[i].z);
        EXPECT_GT(crossing, -2.5f + 0.25f);
        EXPECT_LT(crossing, -1.25f - 0.25f);
        rope.SetEndMode(EndMode::Free);
        for (int i = 0; i < 600 && rope.RestLength() > 1; ++i) {
            rope.SetRestLength(rope.RestLength() - c.pullPerStep);
            rope.Step(kDt);
            deepest = std::max(deepest, DeepestPenetration(rope, shapes));
        }
        EXPECT_LT(deepest, kContactTolerance) << "while pulled";
    }
}

TEST(RopeSolverTest, APostThatComesAtARopeCarriesItAndNeverPassesThrough) {
    // A taut rope held at both ends across the field along z; a post (a moving obstacle) comes at it from the
    // left and goes on 3 units past its line, by a set distance each step, the farther ones past halfway to
    // the post's axis in one step. The rope goes ahead of the post, round its face, not through it.
    const struct {
        const char* name;
        float perStep;
    } cases[] = {{"5 units a second", 0.1f}, {"15 units a second", 0.3f}, {"22 units a second", 0.45f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RopeSolver rope(OnTheGroundAmongPosts());
        rope.Build(Vec3(0, 0.15f, 0), Vec3(0, 0.15f, 10), 10.2f);
        rope.SetEndMode(EndMode::Pinned);
        rope.SetEndTarget(Vec3(0, 0.15f, 10));
        StepFor(rope, 20);
        float x = -1.5f;
        for (int i = 0; i < 200 && x < 3; ++i) {
            x = std::min(3.0f, x + c.perStep);
            rope.SetObstacles({Post(Vec3(x, 0, 5), 0.45f)});
            rope.Step(kDt);
        }
        const auto& p = rope.Positions();
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            if (std::fabs(p[i].z - 5) < 0.3f) {
                EXPECT_GT(p[i].x, x) << "ahead of the post at z " << p[i].z;
            }
        }
    }
}

}  // namespace
}  // namespace haul::test

namespace haul::test {
namespace {

TEST(RopeSolverTest, RopeWrappedRoundTheEndOfAWallStaysOnThatSideUnderThePull) {
    // A wall across the way, 2 long, of the depth in the case; the rope's anchor stands beyond it. The end is
    // dragged past the wall's right end, round it and back under the wall, then the rope pulls it home while it
    // shortens at the game's pull. It has to come back round the same end: through the wall is no way.
    const struct {
        const char* name;
        physics::WorldShape shape;
    } cases[] = {
        {"a thin wall",
         physics::WorldShape::Box(Vec3(0, 0.6f, 0), engine::Quat(1, 0, 0, 0), Vec3(1, 0.6f, 0.1f))},
        {"the field's wall",
         physics::WorldShape::Box(Vec3(0, 0.6f, 0), engine::Quat(1, 0, 0, 0), Vec3(1, 0.6f, 0.4f))},
        {"a deep wall",
         physics::WorldShape::Box(Vec3(0, 0.6f, 0), engine::Quat(1, 0, 0, 0), Vec3(1, 0.6f, 1))},
        {"a wall turned a little",
         physics::WorldShape::Box(Vec3(0, 0.6f, 0), glm::angleAxis(glm::radians(20.0f), Vec3(0, 1, 0)),
                                  Vec3(1, 0.6f, 0.4f))},
        {"a log lying across", physics::WorldShape::Capsule(Vec3(-0.6f, 0.4f, 0), Vec3(0.6f, 0.4f, 0), 0.4f)},
        {"a boulder", physics::WorldShape::Sphere(Vec3(0, 0.3f, 0), 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<physics::WorldShape> shapes{c.shape};
        const physics::Aabb box = physics::BoundsOf(c.shape);
        RopeSolver rope(OnTheGroundAmongPosts());
        rope.Build(Vec3(-0.5f, 0.15f, 12), Vec3(-0.5f, 0.15f, 11), 1);
        rope.SetEndMode(EndMode::Pinned);
        rope.SetObstacles(shapes);
        const float side = box.max.x + 0.6f;
        float deepest = 0;
        Drag(rope,
             {Vec3(side, 0.15f, box.max.z + 1), Vec3(side, 0.15f, box.min.z - 1),
              Vec3(-1.5f, 0.15f, box.min.z - 1.2f), Vec3(-0.5f, 0.15f, -10)},
             1.0f, shapes, deepest);
        EXPECT_LT(deepest, kContactTolerance) << "while dragged";

        rope.SetEndMode(EndMode::Driven);
        float crossingX = NAN;
        for (int i = 0; i < 600 && rope.RestLength() > 1; ++i) {
            const float zBefore = rope.EndPosition().z;
            rope.SetRestLength(rope.RestLength() - 10 * kDt);
            rope.SetEndTarget(rope.EndPosition() + rope.EndVelocity(kDt) * kDt);
            rope.Step(kDt);
            deepest = std::max(deepest, DeepestPenetration(rope, shapes));
            if (zBefore < 0 && rope.EndPosition().z >= 0) crossingX = rope.EndPosition().x;
        }
        EXPECT_LT(deepest, kContactTolerance) << "while pulled";
        ASSERT_FALSE(std::isnan(crossingX)) << "the end came back past the wall";
        EXPECT_GT(crossingX, box.max.x) << "round the end it was laid round";
    }
}

}  // namespace
}  // namespace haul::test
