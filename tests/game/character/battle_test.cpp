/*
 * Plays the end of a level from the moment both leaders let go of the rope to the signal that
 * names the winner. LoadLevel gives each side the same number of followers, and SetFollowers makes
 * the sides uneven where a test needs that. Time passes through RunFrames at 60 frames a second,
 * so a test has to run past the 3 s camera time before the battle does anything, unless it starts
 * the battle itself. Outcomes are read from the recorded signals, the animators' triggers and the
 * objects' positions.
 */
#include <gtest/gtest.h>

#include "game/character/second_character_handler.h"
#include "game/field/multiplier.h"
#include "tests/game/level_fixture.h"

namespace haul::test {
namespace {

using game::StateType;

class BattleTest : public LevelTest {
protected:
    // Both leaders report finished; the battle starts Cam2Time (3 s) later.
    void FinishBoth() {
        Leader(StateType::Ally).DetachRope();
        Leader(StateType::Enemy).DetachRope();
    }
    // At most one of the two loops does any work: the second starts from the size the first has
    // left, so a crowd that was cut down to the count gets nobody new.
    void SetFollowers(StateType side, int count) {
        auto& crowd = Crowd(side);
        while (crowd.CrowdSize() > count)
            crowd.DeleteCharacter();
        for (int i = crowd.CrowdSize(); i < count; ++i)
            crowd.InstantiateCharacter(side, true);
    }
    // Followers who fell are inactive and are left out, so this counts the survivors who were told
    // to dance.
    int Dancers(StateType side) {
        int n = 0;
        for (const auto& f : Crowd(side).Followers())
            if (f && f->object().ActiveSelf() &&
                f->object().GetComponent<engine::Animator>()->TriggerCount("Dance"))
                ++n;
        return n;
    }
    std::string LastTrigger(StateType side) {
        return Leader(side).object().GetComponent<engine::Animator>()->LastTrigger();
    }
};

TEST_F(BattleTest, TheFinishSequenceFiresItsSignalsInOrderAndStartsTheBattleAfterTheCameraTime) {
    LoadLevel(
        1,
        R"({"name": "Gate", "components": [{"type": "GateHandler", "_lGate": "@Gate/L", "_rGate": "@Gate/R",
        "_distance": 3, "_time": 1}], "children": [{"name": "L", "transform": {"position": [-1, 0, 35]}},
        {"name": "R", "transform": {"position": [1, 0, 35]}}]},
        {"name": "Scenery", "components": [{"type": "DisableOnBattle"}]})");
    Leader(StateType::Ally).DetachRope();
    EXPECT_TRUE(SignalTypes().empty()) << "one finished side is not enough";
    Leader(StateType::Enemy).DetachRope();
    // No frame has run since the second leader finished, so the signals and the hiding of the
    // scenery must happen within that call.
    EXPECT_EQ(SignalTypes(),
              (std::vector<std::string>{"OnDisableObjects", "OnSetCameraPosition", "OnOpenGate"}));
    EXPECT_EQ(SignalFields("OnSetCameraPosition")[0]["PositionID"], 2);
    EXPECT_FALSE(ActiveScene().FindObject("Scenery")->ActiveSelf());
    // 3 s are 180 frames: after 179 the battle must not have begun, and two more carry it over the
    // start.
    RunFrames(179);
    EXPECT_FALSE(Characters().IsBattleRunning());
    RunFrames(2);
    // With one follower a side the fight may be over already, so a finish signal counts as a start
    // too.
    EXPECT_TRUE(Characters().IsBattleRunning() || !SignalFields("FinishSignal").empty());
    // Each wing moves outwards by _distance: from -1 by 3 to -4, and from 1 by 3 to 4. The 1 s
    // this takes is long over by now.
    EXPECT_NEAR(ActiveScene().FindObject("Gate/L")->transform().Position().x, -4.0f, 1e-3f);
    EXPECT_NEAR(ActiveScene().FindObject("Gate/R")->transform().Position().x, 4.0f, 1e-3f);
    // The leaders walked to their stations in 0.8 x 3 s.
    EXPECT_NEAR(glm::distance(Leader(StateType::Ally).transform().Position(), engine::Vec3(3, 0, 30)), 0.0f,
                1e-3f);
}

TEST_F(BattleTest, FollowersFallInPairsAndTheSideWithFollowersLeftWins) {
    struct Case {
        const char* name;
        int ally, enemy;
        bool win;
        int allyDancers, enemyDancers;
    };
    // Followers fall one for one, so the dancers are the difference: 5 against 3 leaves 2. Equal
    // sides leave none, and the win still goes to the ally.
    const Case cases[] = {
        {"5 against 3", 5, 3, true, 2, 0},
        {"3 against 5", 3, 5, false, 0, 2},
        {"a draw goes to the player", 4, 4, true, 0, 0},
        {"nobody at all", 0, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(3);
        SetFollowers(StateType::Ally, c.ally);
        SetFollowers(StateType::Enemy, c.enemy);
        FinishBoth();
        RunFrames(60 * 12);
        auto finishes = SignalFields("FinishSignal");
        // Exactly one signal, although frames go on running after the battle is decided.
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_EQ(finishes[0]["IsWin"], c.win);
        // A defeat reports zero points but still asks for them to be shown.
        EXPECT_EQ(finishes[0]["AmountOfPoints"], c.win ? 22 : 0);
        EXPECT_EQ(finishes[0]["ShowPoints"], true);
        EXPECT_EQ(Dancers(StateType::Ally), c.allyDancers);
        EXPECT_EQ(Dancers(StateType::Enemy), c.enemyDancers);
        EXPECT_EQ(LastTrigger(StateType::Ally), c.win ? "Victory" : "Defeat");
        EXPECT_EQ(LastTrigger(StateType::Enemy), c.win ? "Defeat" : "Victory");
    }
}

TEST_F(BattleTest, NobodyAtAllDecidesInTheBattlesFirstFrame) {
    LoadLevel(0);
    FinishBoth();
    RunFrames(180);  // the battle starts in the routine phase of the frame 3 s after the finish
    EXPECT_FALSE(SignalFields("FinishSignal").empty());
}

TEST_F(BattleTest, APairAlreadyWithinKillDistanceFallsOnTheNextFrameWithoutMoving) {
    LoadLevel(1);
    auto* ally = Crowd(StateType::Ally).Followers()[0].Get();
    auto* enemy = Crowd(StateType::Enemy).Followers()[0].Get();
    ally->transform().SetPosition({0, 0, 40});
    enemy->transform().SetPosition({0.5f, 0, 40});
    // Started directly, without the camera time, so the very next frame belongs to the battle. The
    // pair has to be in place before this call.
    Characters().StartFinishWar();
    EXPECT_TRUE(ally->object().ActiveSelf());
    EXPECT_EQ(ally->transform().Position(), engine::Vec3(0, 0, 40));
    RunFrames(1);
    EXPECT_FALSE(ally->object().ActiveSelf());
    EXPECT_FALSE(enemy->object().ActiveSelf());
}

TEST_F(BattleTest, FollowersStillWaitingToAppearTakeNoPart) {
    LoadLevel(2);
    Crowd(StateType::Ally).AddCharacter();
    Crowd(StateType::Ally).AddCharacter();  // never made: the pull is over
    FinishBoth();
    RunFrames(60 * 8);
    auto finishes = SignalFields("FinishSignal");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["IsWin"], true) << "2 against 2";
    // Had the two waiting followers counted, it would be 4 against 2 and two allies would be left
    // to dance.
    EXPECT_EQ(Dancers(StateType::Ally), 0);
}

TEST_F(BattleTest, ASecondOpenGateMovesTheWingsOnce) {
    LoadLevel(
        0,
        R"({"name": "Gate", "components": [{"type": "GateHandler", "_lGate": "@Gate/L", "_rGate": "@Gate/R",
        "_distance": 2, "_time": 0.5}], "children": [{"name": "L"}, {"name": "R"}]})");
    auto* gate = ActiveScene().FindObject("Gate")->GetComponent<game::GateHandler>();
    gate->OnOpenGate({});
    // 40 frames outlast the 0.5 s opening, so the second call meets a gate that has finished
    // moving. Opening again would carry the left wing on from -2 to -4.
    RunFrames(40);
    gate->OnOpenGate({});
    RunFrames(40);
    EXPECT_NEAR(ActiveScene().FindObject("Gate/L")->transform().Position().x, -2.0f, 1e-4f);
}

}  // namespace
}  // namespace haul::test
