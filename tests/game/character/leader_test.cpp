#include <gtest/gtest.h>

#include <algorithm>

#include "game/common/shared_types.h"
#include "game/config/general_configs.h"
#include "tests/game/level_fixture.h"

namespace haul::test {
namespace {

using game::StateType;

class LeaderTest : public LevelTest {};

TEST_F(LeaderTest, APulledLeaderStopsAtAnObstacleAndSlidesRoundIt) {
    // The leader (radius 0.5) runs after a target straight behind a post (radius 0.5) that stands a little off
    // his line. On the obstacle layer the post stops him at its surface and he slides round it; on any other
    // layer it is not in his way.
    Eng().layers().SetName(11, game::kObstacleLayer);
    const struct {
        const char* name;
        const char* layer;
        bool blocks;
    } cases[] = {{"a post on the obstacle layer", game::kObstacleLayer, true},
                 {"a post on another layer", "Default", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(0, std::string(R"({"name": "Post", "layer": ")") + c.layer + R"(",
            "transform": {"position": [0.2, 0, 5]},
            "components": [{"type": "CapsuleCollider", "Center": [0, 1, 0], "Radius": 0.5, "Height": 3}]},
            {"name": "Target", "transform": {"position": [0, 0, 10]}})");
        game::FirstCharacter& leader = Leader(StateType::Ally);
        engine::Transform& target = ActiveScene().FindObject("Target")->transform();
        float closest = 100;
        for (int frame = 0; frame < 120; ++frame) {
            leader.Chase(target, 1.0f / 60.0f);
            RunFrames(1);
            const engine::Vec3 p = leader.transform().Position();
            closest = std::min(closest, glm::length(engine::Vec2(p.x - 0.2f, p.z - 5)));
        }
        if (c.blocks) {
            EXPECT_GE(closest, 1.0f - 0.02f) << "never into the post";
        } else {
            EXPECT_LT(closest, 0.5f) << "straight through where it stands";
        }
        EXPECT_GT(leader.transform().Position().z, 9.0f) << "he gets to the target all the same";
    }
}

}  // namespace
}  // namespace haul::test

namespace haul::test {
namespace {

TEST_F(LeaderTest, AGateIsTouchedExactlyOnceAtAnySpeedAndTheLeaderNeverOutrunsThePull) {
    // A gate 0.2 deep across the leader's way; he runs at it from 5.9 units before it at 1.5 x PullRopeSpeed,
    // a step of 1/60 s at a time: at 100 units a second a step is 1.67 units, longer than the gate and he
    // together are deep (0.2 + 2 x 0.5).
    for (const float speed : {1.0f, 10.0f, 50.0f, 100.0f}) {
        SCOPED_TRACE(speed);
        LoadLevel(0, R"({"name": "Gate", "transform": {"position": [0, 0, 5.9]}, "components": [
            {"type": "BoxCollider", "IsTrigger": true, "Center": [0, 1, 0], "Size": [4, 2, 0.2]},
            {"type": "Multiplier", "Type": "Add", "Value": 1}]},
            {"name": "Target", "transform": {"position": [0, 0, 30]}})");
        ActiveScene().FindComponent<game::Configs>()->GeneralConfigs->PullRopeSpeed = speed / 1.5f;
        game::FirstCharacter& leader = Leader(StateType::Ally);
        engine::Transform& target = ActiveScene().FindObject("Target")->transform();
        const float dt = 1.0f / 60.0f;
        float fastest = 0;
        while (leader.transform().Position().z < 10) {
            const float before = leader.transform().Position().z;
            leader.Chase(target, dt);
            fastest = std::max(fastest, (leader.transform().Position().z - before) / dt);
            RunFrames(1);  // the fixed steps see him where he got
            ASSERT_LT(Eng().time().frameCount, 60u * 30) << "he gets past the gate";
        }
        EXPECT_EQ(Crowd(StateType::Ally).CrowdSize() + Crowd(StateType::Ally).CharactersToInstantiate(), 1)
            << "one follower more, not none nor two";
        EXPECT_LE(fastest, speed * 1.001f) << "1.5 x PullRopeSpeed at most";
        EXPECT_GE(fastest, speed * 0.999f);
    }
}

}  // namespace
}  // namespace haul::test
