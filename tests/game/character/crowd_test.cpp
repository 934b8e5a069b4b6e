#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/character/second_character_handler.h"
#include "game/field/multiplier.h"
#include "platform/engine/core/content_error.h"
#include "tests/game/level_fixture.h"

namespace haul::test {
namespace {

using game::MultiplierType;
using game::StateType;

class CrowdTest : public LevelTest {
protected:
    // A gate object made in code (not woken through a scene), applied to the ally leader.
    game::Multiplier& Gate(MultiplierType type, int value) {
        auto* o = ActiveScene().CreateObject("Gate");
        o->AddComponent<engine::BoxCollider>()->IsTrigger = true;
        auto* m = o->AddComponent<game::Multiplier>();
        m->Type = type;
        m->Value = value;
        return *m;
    }
    // Runs the ally crowd's pull frames at 60 frames a second without moving the leader.
    void RunCrowd(int frames) {
        for (int i = 0; i < frames; ++i) {
            Crowd(StateType::Ally).MakeDue(1.0f / 60.0f);
            Crowd(StateType::Ally).RunUpdate(10);
            RunFrames(1);
        }
    }
};

TEST_F(CrowdTest, TheStartingFileStandsBehindTheLeaderAndIsRegistered) {
    LoadLevel(3);
    auto& crowd = Crowd(StateType::Ally);
    ASSERT_EQ(crowd.CrowdSize(), 3);
    EXPECT_EQ(Leader(StateType::Ally).CrowdSize(), 4);
    EXPECT_EQ(Registered(StateType::Ally), 3u);
    EXPECT_EQ(Registered(StateType::Enemy), 3u);
    // Along the leader's backward direction (-z for the ally), one spacing apart, furthest first in the trail.
    const auto& followers = crowd.Followers();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(followers[i]->transform().Position().z, -(i + 1.0f), 1e-4f);
    EXPECT_EQ(crowd.SpawnPositions().size(), 4u);
    EXPECT_NEAR(crowd.SpawnPositions().front().z, -3.0f, 1e-4f);
    EXPECT_NEAR(crowd.SpawnPositions().back().z, 0.0f, 1e-4f);
    // The enemy faces -z: his file stands at z > 60.
    EXPECT_GT(Crowd(StateType::Enemy).Followers()[0]->transform().Position().z, 60.0f);
}

TEST_F(CrowdTest, NoStartingFollowersLeavesOnlyTheControllersPlaceInTheTrail) {
    LoadLevel(0);
    EXPECT_EQ(Crowd(StateType::Ally).SpawnPositions().size(), 1u);
    Crowd(StateType::Ally).AddCharacter();
    RunCrowd(1);
    ASSERT_EQ(Crowd(StateType::Ally).CrowdSize(), 1);
    EXPECT_EQ(Crowd(StateType::Ally).Followers()[0]->FollowTarget(), &Crowd(StateType::Ally).transform())
        << "the first follower made later chases the controller itself";
}

TEST_F(CrowdTest, ANegativeStartingCountIsReportedWithTheCrowdAndTheSideStillHolds) {
    LoadLevel(-2);
    for (StateType side : {StateType::Ally, StateType::Enemy}) {
        SCOPED_TRACE(side == StateType::Ally ? "ally" : "enemy");
        EXPECT_EQ(Crowd(side).CrowdSize(), 0) << "no follower is made";
        EXPECT_EQ(Crowd(side).Type(), side);
    }
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "Ally/Crowd")) << "the error names the crowd";
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "StartCharacters"));
    // A gate later in the level still grows the player's side, not the enemy's.
    Crowd(StateType::Ally).AddCharacter();
    RunCrowd(1);
    EXPECT_EQ(Registered(StateType::Ally), 1u);
    EXPECT_EQ(Registered(StateType::Enemy), 0u);
}

TEST_F(CrowdTest, GatesChangeTheCrowdAsTheLeaderCountsIt) {
    struct Case {
        const char* name;
        MultiplierType type;
        int value;
        int expectedFollowers;  // from 3 followers (a crowd of 4 with the leader), after every follower is made
    };
    const Case cases[] = {
        {"x3 of a crowd of 4 makes 8 more", MultiplierType::Multiply, 3, 11},
        {"x1 adds nothing", MultiplierType::Multiply, 1, 3},
        {"x0 removes nothing", MultiplierType::Multiply, 0, 3},
        {"x-2 removes nothing", MultiplierType::Multiply, -2, 3},
        {"+5", MultiplierType::Add, 5, 8},
        {"-2", MultiplierType::Subtract, 2, 1},
        {"-10 leaves the leader alone", MultiplierType::Subtract, 10, 0},
        {"÷2 of 3 leaves 1", MultiplierType::Divide, 2, 1},
        {"÷3 of 3 leaves 1", MultiplierType::Divide, 3, 1},
        {"÷4 of 3 leaves the leader alone", MultiplierType::Divide, 4, 0},
        {"÷1 leaves them all", MultiplierType::Divide, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(3);
        game::Multiplier& gate = Gate(c.type, c.value);
        Leader(StateType::Ally).ApplyGate(gate);
        RunCrowd(12);
        EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), c.expectedFollowers);
        EXPECT_EQ(Registered(StateType::Ally), static_cast<size_t>(c.expectedFollowers));
    }
}

TEST_F(CrowdTest, FollowersAppearSixtyASecondAndASecondGateCountsOnlyThoseThatExist) {
    LoadLevel(1);
    auto& leader = Leader(StateType::Ally);
    leader.ApplyGate(Gate(MultiplierType::Multiply, 3));  // crowd of 2 -> 4 more
    EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 4);
    RunCrowd(1);
    EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), 2);
    leader.ApplyGate(Gate(MultiplierType::Multiply, 2));  // crowd of 3 now -> 3 more, on top of the 3 waiting
    EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 6);
    leader.ApplyGate(Gate(MultiplierType::Subtract, 1));  // removes an existing follower, not a waiting one
    EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), 1);
    EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 6);
    RunCrowd(10);
    EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), 7);
}

TEST_F(CrowdTest, ADividingGateDividesTheFollowersStillToAppearFirst) {
    LoadLevel(2);
    auto& leader = Leader(StateType::Ally);
    leader.ApplyGate(Gate(MultiplierType::Multiply, 3));  // crowd of 3 -> 6 more: 8 followers owed in all
    RunCrowd(1);
    ASSERT_EQ(Crowd(StateType::Ally).CrowdSize(), 3);
    ASSERT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 5);
    leader.ApplyGate(Gate(MultiplierType::Divide, 3));  // 8 -> 2: five waiting ones taken back, one removed
    EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 0);
    EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), 2);
    leader.ApplyGate(Gate(MultiplierType::Multiply, 4));  // crowd of 3 -> 9 more
    leader.ApplyGate(Gate(MultiplierType::Divide, 2));    // 11 -> 5: six of the nine waiting ones go
    EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), 2);
    EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 3);
    RunCrowd(6);
    EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), 5);
    EXPECT_EQ(Registered(StateType::Ally), 5u);
}

TEST_F(CrowdTest, TheSameTimeOfRunningMakesTheSameFollowersInFramesOfAnyLength) {
    // A tenth of a second of running, cut into steps of 1/60, 1/50, 1/30 and 1/10 of a second: six followers
    // of the ten owed each time, none more in the longer steps; when the run stops the other four join.
    for (const int stepsPerSecond : {60, 50, 30, 10}) {
        SCOPED_TRACE(stepsPerSecond);
        LoadLevel(0);
        auto& crowd = Crowd(StateType::Ally);
        for (int i = 0; i < 10; ++i)
            crowd.AddCharacter();
        for (int i = 0; i < stepsPerSecond / 10; ++i)
            crowd.MakeDue(1.0f / static_cast<float>(stepsPerSecond));
        EXPECT_EQ(crowd.CrowdSize(), 6);
        crowd.StopRun();
        EXPECT_EQ(crowd.CrowdSize(), 10) << "none owed is lost when the run stops";
        EXPECT_EQ(crowd.CharactersToInstantiate(), 0);
        EXPECT_EQ(Registered(StateType::Ally), 10u);
    }
}

TEST_F(CrowdTest, NoCrowdGrowsPastItsMostFollowersWhateverTheGatesAsk) {
    LoadLevel(3);
    auto& leader = Leader(StateType::Ally);
    // x10,000 twice over (a thousand million followers asked) and + the most: counted at once, within bounds.
    leader.ApplyGate(Gate(MultiplierType::Multiply, game::kMaxFollowers));
    leader.ApplyGate(Gate(MultiplierType::Multiply, game::kMaxFollowers));
    leader.ApplyGate(Gate(MultiplierType::Add, game::kMaxFollowers));
    auto& crowd = Crowd(StateType::Ally);
    EXPECT_EQ(crowd.CrowdSize() + crowd.CharactersToInstantiate(), game::kMaxFollowers);
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning), 1u) << "said once";

    // Content that asks for more than that is refused where it is read.
    for (const char* field : {R"("Value": 10001)", R"("StartCharacters": 10001)"}) {
        SCOPED_TRACE(field);
        const bool gate = std::string(field).find("Value") != std::string::npos;
        try {
            LoadSceneJson(std::string(R"({"objects": [{"name": "G", "components": [{"type": ")") +
                              (gate ? "Multiplier" : "Configs") + "\", " + field + "}]}]}",
                          "too_many");
            ADD_FAILURE() << "loads";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("10000"), std::string::npos) << e.what();
        }
    }
}

TEST_F(CrowdTest, ARemovedFollowerIsPooledReusedAndRegisteredAgainAtTheEnd) {
    LoadLevel(3);
    auto& crowd = Crowd(StateType::Ally);
    engine::Ref<game::SecondCharacterHandler> newest = crowd.Followers().back();
    newest->StartRun();
    crowd.DeleteCharacter();
    EXPECT_FALSE(newest->object().ActiveSelf());
    EXPECT_EQ(Registered(StateType::Ally), 2u);
    crowd.AddCharacter();
    RunCrowd(1);
    EXPECT_EQ(crowd.Followers().back(), newest) << "taken back from the pool";
    EXPECT_TRUE(newest->object().ActiveSelf());
    EXPECT_EQ(Characters().Data(StateType::Ally)->SecondCharacters.back(), newest);
    auto* animator = newest->object().GetComponent<engine::Animator>();
    EXPECT_EQ(animator->TriggerCount("Run"), 1u) << "a pooled follower keeps its running flag";
}

TEST_F(CrowdTest, AFollowerTakenBackMidShakeComesToRestAtItsOwnHeight) {
    LoadLevel(3);
    auto& crowd = Crowd(StateType::Ally);
    engine::Ref<game::SecondCharacterHandler> newest = crowd.Followers().back();
    const engine::Vec3 rest(1);  // the follower prefab's own scale
    // Into the shake, to a frame where it is well off its rest height.
    int frames = 0;
    while (std::fabs(newest->transform().LocalScale().y - rest.y) < 0.1f && frames < 60) {
        RunFrames(1);
        ++frames;
    }
    ASSERT_GT(std::fabs(newest->transform().LocalScale().y - rest.y), 0.1f) << "the follower shakes in";
    crowd.DeleteCharacter();
    crowd.AddCharacter();
    RunCrowd(1);
    ASSERT_EQ(crowd.Followers().back(), newest) << "taken back from the pool";
    RunFrames(4 * 60);  // longer than any shake of the default tuning
    EXPECT_NEAR(newest->transform().LocalScale().y, rest.y, 1e-4f);
    EXPECT_NEAR(newest->transform().LocalScale().x, rest.x, 1e-4f);
}

TEST_F(CrowdTest, AGateActsOnceAndIsGoneTwoSecondsLater) {
    LoadLevel(2, R"({"name": "Gate", "transform": {"position": [0, 0, 5]}, "components": [
        {"type": "BoxCollider", "IsTrigger": true, "Size": [4, 2, 0.5]}, {"type": "Multiplier", "Type": "Add",
         "Value": 2}]})");
    engine::SceneObject* gate = ActiveScene().FindObject("Gate");
    auto& leader = Leader(StateType::Ally);
    leader.transform().SetPosition({0, 0, 5});  // walks into the gate
    RunFrames(2);
    EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 2);
    EXPECT_FALSE(gate->GetComponent<engine::BoxCollider>()->Enabled());
    leader.transform().SetPosition({0, 0, 0});
    RunFrames(2);
    leader.transform().SetPosition({0, 0, 5});
    RunFrames(2);
    EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 2) << "touching it again does nothing";
    EXPECT_TRUE(gate->ActiveSelf());
    RunFrames(120);
    EXPECT_FALSE(gate->ActiveSelf());
}

TEST_F(CrowdTest, AGateOfAnUnknownTypeOrDividingByNothingIsReportedAndStaysArmed) {
    const struct {
        const char* name;
        MultiplierType type;
        int value;
    } cases[] = {{"an unknown type", static_cast<MultiplierType>(9), 2},
                 {"÷0", MultiplierType::Divide, 0},
                 {"÷-2", MultiplierType::Divide, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(1);
        game::Multiplier& gate = Gate(c.type, c.value);
        EXPECT_THROW(Leader(StateType::Ally).ApplyGate(gate), std::out_of_range);
        EXPECT_TRUE(gate.object().GetComponent<engine::BoxCollider>()->Enabled());
        EXPECT_EQ(Crowd(StateType::Ally).CharactersToInstantiate(), 0);
        EXPECT_EQ(Crowd(StateType::Ally).CrowdSize(), 1);
    }
}

TEST_F(CrowdTest, AFollowerChasesItsTargetAndKeepsTheSpacing) {
    LoadLevel(1);
    auto& crowd = Crowd(StateType::Ally);
    auto& leader = Leader(StateType::Ally);
    // The leader walks +z at 10 units per second; the follower settles one spacing behind (measured when the
    // leader has stepped and the follower not yet).
    float gap = 0;
    for (int i = 0; i < 240; ++i) {
        leader.transform().Translate({0, 0, 10.0f / 60.0f});
        gap = glm::distance(crowd.Followers()[0]->transform().Position(), crowd.transform().Position());
        crowd.RunUpdate(10);
        RunFrames(1);
    }
    EXPECT_NEAR(gap, 1.0f, 0.02f);
}

TEST_F(CrowdTest, TheFileRoundsTheCornersItsLeaderRoundedInsteadOfCuttingAcrossThem) {
    // The leader walks up the field, round a post on his right and back down beside it (a hairpin), or turns
    // a right angle round it, at the pull's speed; a gate may add followers on the way. Every follower keeps
    // the leader's distance from the post: the file walks the leader's way round it instead of through it, and
    // so do the followers made during the run, behind the tail or beside the leader.
    constexpr float kPostRadius = 0.45f, kLeaderRadius = 0.45f;
    const engine::Vec3 post(1.3f, 0, 6);
    const struct {
        const char* name;
        std::vector<engine::Vec3> way;  // after the start, at the origin
        size_t gateAt = 0;              // at this corner of the way, a gate adds 6 followers; 0: none
    } cases[] = {
        {"a hairpin round the post",
         {{0, 0, 6}, {0.4f, 0, 7}, {1.3f, 0, 7.3f}, {2.2f, 0, 7}, {2.6f, 0, 6}, {2.6f, 0, 0}}},
        {"a right angle round the post",
         {{0.4f, 0, 6}, {0.5f, 0, 6.6f}, {0.8f, 0, 6.9f}, {1.3f, 0, 7}, {8, 0, 7}}},
        {"a gate's followers made at the corner",
         {{0.4f, 0, 6}, {0.5f, 0, 6.6f}, {0.8f, 0, 6.9f}, {1.3f, 0, 7}, {8, 0, 7}},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(8);
        auto& crowd = Crowd(StateType::Ally);
        auto& leader = Leader(StateType::Ally);
        float nearest = INFINITY;
        engine::Vec3 at = leader.transform().Position();
        for (size_t corner = 0; corner < c.way.size(); ++corner) {
            if (c.gateAt > 0 && corner == c.gateAt)
                for (int i = 0; i < 6; ++i)
                    crowd.AddCharacter();
            while (glm::distance(at, c.way[corner]) > 1e-4f) {
                at = engine::MoveTowards(at, c.way[corner], 10.0f / 60.0f);
                leader.transform().SetPosition(at);
                crowd.RunUpdate(10);
                RunFrames(1);
                for (const auto& follower : crowd.Followers()) {
                    const engine::Vec3 p = follower->transform().Position();
                    nearest = std::min(nearest, glm::distance(engine::Vec3(p.x, 0, p.z), post));
                }
            }
        }
        EXPECT_GT(nearest, kPostRadius + 0.5f * kLeaderRadius);
    }
}

}  // namespace
}  // namespace haul::test
