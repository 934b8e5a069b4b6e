#include <gtest/gtest.h>

#include <algorithm>

#include "game/common/shared_types.h"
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
