#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/di/mono_di.h"
#include "framework/signals/level_signals.h"
#include "game/field/obstacle_mover.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/rope/rope.h"
#include "tests/game/level_fixture.h"

namespace haul::test {
namespace {

using game::ObstacleMover;
using game::StateType;

class ObstacleMoverTest : public LevelTest {
protected:
    ObstacleMoverTest() { Eng().layers().SetName(11, game::kObstacleLayer); }

    // A post of radius 0.5 at (x, 0, z) that slides by `slide` and back every `period` seconds, with the level
    // (two leaders and the services) around it and whatever else is given.
    void LoadPost(float x, float z, const char* slide, float period, const std::string& more = "",
                  const char* mover = "") {
        LoadLevel(0, std::string(R"({"name": "Post", "layer": ")") + game::kObstacleLayer +
                         R"(", "transform": {"position": [)" + std::to_string(x) + ", 0, " +
                         std::to_string(z) +
                         R"(]}, "components": [
                {"type": "CapsuleCollider", "Center": [0, 1, 0], "Radius": 0.5, "Height": 3},
                {"type": "RigidBody", "IsKinematic": true, "UseGravity": false},
                {"type": "ObstacleMover", "Path": [)" +
                         slide + R"(], "Period": )" + std::to_string(period) + mover + "}]}" +
                         (more.empty() ? "" : ",\n" + more));
    }
    ObstacleMover& Mover() { return *ActiveScene().FindObject("Post")->GetComponent<ObstacleMover>(); }
    engine::Vec3 PostAt() { return ActiveScene().FindObject("Post")->transform().Position(); }
    void StartLevel() {
        ActiveScene().FindObject("System")->GetComponent<framework::MonoDI>()->Bus()->Fire(
            framework::OnStartLevel{});
    }
    // Horizontal distance from the post's axis.
    float FromPost(const engine::Vec3& p) {
        const engine::Vec3 post = PostAt();
        return glm::length(engine::Vec2(p.x - post.x, p.z - post.z));
    }
};

TEST_F(ObstacleMoverTest, TheLoopKeepsOneSpeedEasesIntoItsPointsAndTurnsEvenly) {
    const struct {
        const char* name;
        const char* path;
        const char* more;
        double seconds;
        engine::Vec3 offset;
        float turned;  // degrees about the vertical
    } cases[] = {
        {"out and back, a quarter of the way", "[4, 0, 0]", R"(, "Ease": false)", 1, {2, 0, 0}, 0},
        {"out and back, at the far point", "[4, 0, 0]", R"(, "Ease": false)", 2, {4, 0, 0}, 0},
        {"out and back, home after a period", "[4, 0, 0]", R"(, "Ease": false)", 4, {0, 0, 0}, 0},
        {"eased, slow near the start", "[4, 0, 0]", "", 0.5, {0.625f, 0, 0}, 0},
        {"eased, through the middle of the leg", "[4, 0, 0]", "", 1, {2, 0, 0}, 0},
        {"a phase of a quarter starts half way out",
         "[4, 0, 0]",
         R"(, "Ease": false, "Phase": 0.25)",
         0,
         {2, 0, 0},
         0},
        // A square of side 2: each leg takes a quarter of the period.
        {"round a square, the second corner",
         "[2, 0, 0], [2, 0, 2], [0, 0, 2]",
         R"(, "Ease": false)",
         2,
         {2, 0, 2},
         0},
        {"round a square, along the third leg",
         "[2, 0, 0], [2, 0, 2], [0, 0, 2]",
         R"(, "Ease": false)",
         2.5,
         {1, 0, 2},
         0},
        {"turning by 180 a period, half way", "", R"(, "Spin": 180)", 2, {0, 0, 0}, 90},
        {"turning on past a whole turn", "", R"(, "Spin": 180)", 10, {0, 0, 0}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPost(-3, 10, c.path, 4, "", c.more);
        const ObstacleMover::Pose pose = Mover().PoseAt(c.seconds);
        const engine::Vec3 offset = pose.position - engine::Vec3(-3, 0, 10);
        EXPECT_NEAR(offset.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(offset.z, c.offset.z, 1e-4f);
        const engine::Vec3 forward = pose.rotation * engine::Vec3(0, 0, 1);
        EXPECT_NEAR(std::fabs(glm::degrees(std::atan2(forward.x, forward.z))), c.turned, 1e-3f);
    }
}

TEST_F(ObstacleMoverTest, ItWaitsForTheStartThenStandsWhereTheFixedStepsSinceThenPutItAtAnyFrameRate) {
    // The same two simulated seconds at 60 and at 10 frames a second: the same fixed steps, the same place.
    engine::Vec3 ends[2];
    const double frameTimes[2] = {1.0 / 60.0, 1.0 / 10.0};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "60 fps" : "10 fps");
        LoadPost(-6, 10, "[5, 0, 0]", 3);
        for (int i = 0; i < 30; ++i)
            Eng().Frame(frameTimes[run]);
        EXPECT_EQ(PostAt(), engine::Vec3(-6, 0, 10)) << "still before the start";
        EXPECT_EQ(Mover().StepsSinceStart(), 0);
        StartLevel();
        const int frames = static_cast<int>(std::lround(2.0 / frameTimes[run]));
        for (int i = 0; i < frames; ++i) {
            Eng().Frame(frameTimes[run]);
            const ObstacleMover::Pose pose =
                Mover().PoseAt(static_cast<double>(Mover().StepsSinceStart()) * Eng().time().fixedDeltaTime);
            ASSERT_EQ(PostAt(), pose.position) << "frame " << i;
        }
        EXPECT_NEAR(static_cast<double>(Mover().StepsSinceStart()), 100, 1);
        ends[run] = Mover().PoseAt(100 * 0.02).position;
        // The physics world holds its collider where it now stands, not where it set out.
        const auto mask = Eng().layers().GetMask({game::kObstacleLayer});
        EXPECT_FALSE(Eng().physics().OverlapSphere(PostAt() + engine::Vec3(0, 1, 0), 0.1f, mask).empty());
        EXPECT_TRUE(Eng().physics().OverlapSphere(engine::Vec3(-6, 1, 10), 0.1f, mask).empty());
    }
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(ObstacleMoverTest, APulledLeaderMeetsThePostWhereItIsAtEachStep) {
    // The ally leader (radius 0.5) follows a target that moves up the z axis at 10 units a second, as a rope
    // end does in a pull; the post slides across his way at z 5, 6 units a second, and gets there as he does.
    LoadPost(-3, 5, "[6, 0, 0]", 2, R"({"name": "Target", "transform": {"position": [0, 0, 0]}})",
             R"(, "Ease": false)");
    StartLevel();
    game::FirstCharacter& leader = Leader(StateType::Ally);
    engine::Transform& target = ActiveScene().FindObject("Target")->transform();
    float closest = 100, aside = 0;
    for (int frame = 1; frame <= 150; ++frame) {
        target.SetPosition({0, 0, std::min(12.0f, 10.0f * static_cast<float>(frame) / 60.0f)});
        leader.Chase(target, 1.0f / 60.0f);
        RunFrames(1);
        closest = std::min(closest, FromPost(leader.transform().Position()));
        aside = std::max(aside, std::fabs(leader.transform().Position().x));
    }
    EXPECT_GE(closest, 1.0f - 0.06f) << "never into the post, wherever it had got to";
    EXPECT_GT(aside, 0.2f) << "the post pushed him off his line (without it he keeps to x 0)";
    EXPECT_GT(leader.transform().Position().z, 10.0f) << "he gets past it all the same";
}

TEST_F(ObstacleMoverTest, ARopeAcrossThePostsWayIsCarriedAlongAndNeverPassedThrough) {
    // A rope of radius 0.1 held nearly straight along x at z 10; the post (radius 0.5) slides from behind it
    // to 4.5 units in front and back, slowly and fast (at most 3 and 9 units a second).
    const struct {
        const char* name;
        float period;
        float deepest;  // how far into the post a point of the rope may get, for the taut rope's give
    } cases[] = {{"slowly", 6, 0.05f}, {"fast", 2, 0.15f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPost(0, 8.5f, "[0, 0, 6]", c.period,
                 std::string(R"({"name": "Line", "transform": {"position": [-5, 0.3, 10]},
            "components": [{"type": "Rope", "EndBody": "@End#RigidBody", "Length": 10.2, "GroundHeight": 0.15, "MaxSpeed": 20, "CollisionLayers": [")") +
                     game::kObstacleLayer + R"("], "Radius": 0.14}]},
            {"name": "End", "transform": {"position": [5, 0.3, 10]},
             "components": [{"type": "RigidBody", "IsKinematic": true, "UseGravity": false}]})");
        StartLevel();
        const rope::Rope& line = *ActiveScene().FindObject("Line")->GetComponent<rope::Rope>();
        float deepest = 100, furthest = 0;
        const int frames = static_cast<int>(c.period * 60 / 2);  // out to the far point
        for (int frame = 0; frame < frames; ++frame) {
            RunFrames(1);
            for (const engine::Vec3& p : line.Points()) {
                deepest = std::min(deepest, FromPost(p));
                furthest = std::max(furthest, p.z - 10);
            }
        }
        EXPECT_GE(deepest, 0.6f - c.deepest) << "no point of the rope deep inside the post";
        EXPECT_GT(furthest, 3.0f) << "the post carried the rope along";
        for (const engine::Vec3& p : line.Points()) {
            if (std::fabs(p.x - PostAt().x) < 0.6f) {
                EXPECT_GT(p.z, PostAt().z)
                    << "the rope across the post's way lies in front of it, not behind";
            }
        }
    }
}

TEST_F(ObstacleMoverTest, AMoverWithoutAWayToMoveOrAKinematicBodyIsNamed) {
    LoadLevel(0, R"({"name": "Loose", "components": [{"type": "CapsuleCollider"},
        {"type": "ObstacleMover", "Period": 0}]})");
    const auto problems = ActiveScene().FindObject("Loose")->GetComponent<ObstacleMover>()->Problems();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("Period above 0"), std::string::npos);
    EXPECT_NE(problems[1].find("never moves"), std::string::npos);
    EXPECT_NE(problems[2].find("kinematic RigidBody"), std::string::npos);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "obstacle Loose needs a kinematic RigidBody"));
}

}  // namespace
}  // namespace haul::test
