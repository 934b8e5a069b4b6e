/*
 * Compares the number shown at each leader with the crowd it stands for, during the pull, through
 * the battle and as drawn on the screen. Shown reads the text and Standing counts the active
 * followers separately, so the two can be held against each other. Added followers appear over the
 * crowd's own frames, which RunCrowd drives, while a subtraction shows after a single engine
 * frame. The last test projects the text through the camera and measures it in pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "game/character/crowd_label.h"
#include "game/character/second_character_handler.h"
#include "game/field/multiplier.h"
#include "platform/engine/components/camera.h"
#include "tests/game/level_fixture.h"

namespace haul::test {
namespace {

using game::MultiplierType;
using game::StateType;

class CrowdLabelTest : public LevelTest {
protected:
    // Loaded in the constructor, so the strings are in place before a test builds its level.
    CrowdLabelTest() { Eng().strings().Load(std::string(HAUL_TEST_CONTENT_DIR) + "/strings.json"); }
    std::string Shown(StateType side) {
        return Leader(side).object().GetComponentInChildren<engine::WorldText>()->GetText();
    }
    // What the player should read: the leader and his followers still on their feet.
    std::string Standing(StateType side) {
        // Starts at one for the leader, so a side without followers reads "1" rather than "0".
        int n = 1;
        for (const auto& f : Crowd(side).Followers())
            if (f && f->object().ActiveSelf()) ++n;
        return std::to_string(n);
    }
    // Applies the gate directly, so the leader need not walk into it. Type and Value have to be
    // set before ApplyGate reads them.
    void ApplyGate(MultiplierType type, int value) {
        auto* o = ActiveScene().CreateObject("Gate");
        o->AddComponent<engine::BoxCollider>()->IsTrigger = true;
        auto* gate = o->AddComponent<game::Multiplier>();
        gate->Type = type;
        gate->Value = value;
        Leader(StateType::Ally).ApplyGate(*gate);
    }
    // Pull frames of the ally crowd at 60 frames a second, without moving the leader; the label is read after
    // each.
    std::vector<std::string> RunCrowd(int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            // MakeDue brings in the followers owed for this slice of time, one for each 1/60 s.
            // The engine frame comes last, so the label already shows the new follower when it is
            // read.
            Crowd(StateType::Ally).MakeDue(1.0f / 60.0f);
            Crowd(StateType::Ally).RunUpdate(10);
            RunFrames(1);
            shown.push_back(Shown(StateType::Ally));
        }
        return shown;
    }
};

TEST_F(CrowdLabelTest, TheNumberFollowsTheGatesAsTheirFollowersAppearOrGo) {
    LoadLevel(3);
    EXPECT_EQ(Shown(StateType::Ally), "4") << "three followers and the leader";
    EXPECT_EQ(Shown(StateType::Enemy), "4");
    ApplyGate(MultiplierType::Multiply, 2);  // four more, one a frame
    // Doubling a crowd of 4 owes four followers. The fifth frame shows that the number stops at 8.
    EXPECT_EQ(RunCrowd(5), (std::vector<std::string>{"5", "6", "7", "8", "8"}));
    ApplyGate(MultiplierType::Subtract, 5);
    RunFrames(1);
    EXPECT_EQ(Shown(StateType::Ally), "3") << "a subtraction shows at once";
    // Two followers are left here, so taking away 10 stops at the leader instead of going below
    // one.
    ApplyGate(MultiplierType::Subtract, 10);
    RunFrames(1);
    EXPECT_EQ(Shown(StateType::Ally), "1") << "the leader alone";
    EXPECT_EQ(Shown(StateType::Enemy), "4") << "the other side is untouched";
}

TEST_F(CrowdLabelTest, InTheBattleEachSideCountsDownAsItsFollowersFall) {
    LoadLevel(3);
    ApplyGate(MultiplierType::Add, 2);
    RunCrowd(3);  // 5 against 3
    Leader(StateType::Ally).DetachRope();
    Leader(StateType::Enemy).DetachRope();
    std::vector<std::string> ally{Shown(StateType::Ally)}, enemy{Shown(StateType::Enemy)};
    // The limit of 10 s keeps a battle that never ends from hanging the test; the assertion after
    // the loop then reports it.
    for (int i = 0; i < 60 * 10 && SignalFields("FinishSignal").empty(); ++i) {
        RunFrames(1);
        for (StateType side : {StateType::Ally, StateType::Enemy}) {
            SCOPED_TRACE(side == StateType::Ally ? "ally" : "enemy");
            // Checked after every single frame, so a label that lags one frame behind a fall is
            // caught.
            ASSERT_EQ(Shown(side), Standing(side)) << "frame " << i << ": the count drops as a pair falls";
            std::vector<std::string>& seen = side == StateType::Ally ? ally : enemy;
            // Keeps changes only, so the lists below are the steps of the countdown, and a number
            // skipped or shown out of turn would appear in them.
            if (seen.back() != Shown(side)) seen.push_back(Shown(side));
        }
    }
    ASSERT_FALSE(SignalFields("FinishSignal").empty());
    // Three pairs fall one after another. The ally side goes from 6 to 3, its leader and two
    // survivors, and the enemy side from 4 to its leader alone.
    EXPECT_EQ(ally, (std::vector<std::string>{"6", "5", "4", "3"}));
    EXPECT_EQ(enemy, (std::vector<std::string>{"4", "3", "2", "1"}));
}

TEST_F(CrowdLabelTest, TheNumberIsAsTallOnTheScreenNearAndFarAndStaysInThePicture) {
    // Seen from a camera that has both leaders well inside its picture, each number sits above its leader;
    // from one tilted down until the far leader stands at the picture's top edge, the far number would be cut
    // there, and is drawn just inside the edge instead. Near or far, it is one line of the same height.
    const struct {
        const char* name;
        float tilt;  // the camera's, degrees down
        bool farAtTheEdge;
    } cases[] = {{"both leaders well inside", 36, false}, {"the far leader at the top edge", 45, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(2, R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 20, -12],
            "rotation": [)" +
                         std::to_string(c.tilt) + R"(, 0, 0]}, "components": [{"type": "Camera"}]})");
        // The label needs a frame with this camera to take its size and place before it is
        // measured.
        RunFrames(1);
        const engine::Camera& camera = *engine::Camera::Main(ActiveScene());
        const float height = static_cast<float>(camera.PixelHeight());
        // ScreenHeight is a share of the picture's height, so the product is the height of a line
        // in pixels. It comes from a default label, and the test follows if that default changes.
        const float expected = game::CrowdLabel().ScreenHeight * height;
        for (StateType side : {StateType::Ally, StateType::Enemy}) {
            SCOPED_TRACE(side == StateType::Ally ? "near" : "far");
            const engine::WorldText& text =
                *Leader(side).object().GetComponentInChildren<engine::WorldText>();
            const engine::Vec3 base = text.transform().Position();
            const engine::Vec3 bottom = camera.WorldToScreenPoint(base);
            // Measured along the camera's up direction rather than the world's, because the text
            // is laid out along the camera's axes; a tilted view would otherwise foreshorten the
            // line.
            const engine::Vec3 top = camera.WorldToScreenPoint(base + camera.transform().Up() * text.Size);
            EXPECT_NEAR(top.y - bottom.y, expected, 1.0f) << "pixels of one line";
            const engine::Font* font = Eng().fonts().Default(text.Bold);
            ASSERT_NE(font, nullptr);
            // The infinities make the first corner replace both values, whatever it is.
            float lowest = INFINITY, highest = -INFINITY;
            for (const engine::Vec3& corner :
                 text.WorldCorners(*font, camera.transform().Right(), camera.transform().Up())) {
                lowest = std::min(lowest, camera.WorldToScreenPoint(corner).y);
                highest = std::max(highest, camera.WorldToScreenPoint(corner).y);
            }
            EXPECT_LE(highest, height) << "inside the picture";
            const float feet = camera.WorldToScreenPoint(Leader(side).transform().Position()).y;
            // Checks the case itself: a line set at the far leader's feet would already pass the
            // top edge, so staying inside the picture means that the label was moved down.
            if (c.farAtTheEdge && side == StateType::Enemy) {
                EXPECT_GT(feet + expected, height) << "no room for the number above the leader";
            } else {
                EXPECT_GT(lowest, feet) << "above the leader";
            }
        }
    }
}

}  // namespace
}  // namespace haul::test
