/*
 * Checks that the gates under one GatePair are a single choice: when a leader takes one, the other
 * closes for both sides. LoadPair builds a level with two adding gates, and the tests place
 * leaders straight into them and run frames so that the physics sees the contact. The outcome is
 * read from the followers given to each side and from the state of the gates, their looks and the
 * objects between them.
 */
#include <gtest/gtest.h>

#include "game/field/gate_look.h"
#include "game/field/gate_pair.h"
#include "game/field/multiplier.h"
#include "tests/game/level_fixture.h"

namespace haul::test {
namespace {

using game::StateType;

class GatePairTest : public LevelTest {
protected:
    GatePairTest() {
        for (const char* name : {"Give", "Take", "Closed"})
            WriteContent(std::string("assets/Mat") + name + ".json", R"({"type": "Material"})");
    }
    // Twin adding gates, +2 at x -1.5 and +3 at x 1.5, each 2.4 wide, at z 5; and what else is given.
    void LoadPair(const std::string& more = "") {
        // Builds the JSON of one gate. With its 2.4 width, the gate at x -1.5 spans -2.7 to -0.3
        // and its twin 0.3 to 2.7, which leaves a gap of 0.6 between them.
        auto gate = [](const char* name, float x, int value) {
            return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" +
                   std::to_string(x) +
                   R"(, 0, 0]}, "components": [
                {"type": "BoxCollider", "IsTrigger": true, "Size": [2.4, 2, 0.5]},
                {"type": "Multiplier", "Type": "Add", "Value": )" +
                   std::to_string(value) + R"(},
                {"type": "GateLook", "_panel": "./Panel#MeshRenderer", "_giveMaterial": "asset:MatGive",
                 "_takeMaterial": "asset:MatTake", "_closedMaterial": "asset:MatClosed"}],
                "children": [{"name": "Panel", "components": [{"type": "MeshRenderer"}]}]})";
        };
        LoadLevel(
            1, R"({"name": "Pair", "transform": {"position": [0, 0, 5]}, "components": [{"type": "GatePair",
            "_orLabel": "./Or#WorldText", "_link": "./Link"}], "children": [)" +
                   gate("Two", -1.5f, 2) + ",\n" + gate("Three", 1.5f, 3) +
                   R"(, {"name": "Or", "components": [{"type": "WorldText"}]}, {"name": "Link"}]})" +
                   (more.empty() ? "" : ",\n" + more));
    }
    game::Multiplier& Gate(const char* name) {
        return *ActiveScene().FindObject(std::string("Pair/") + name)->GetComponent<game::Multiplier>();
    }
    // Followers the side has been given so far, made or still to be made.
    int Given(StateType side) { return Crowd(side).CrowdSize() + Crowd(side).CharactersToInstantiate() - 1; }
};

TEST_F(GatePairTest, TakingOneGateClosesItsTwinForEveryLeader) {
    LoadPair();
    game::FirstCharacter& ally = Leader(StateType::Ally);
    ally.transform().SetPosition({-1.5f, 0, 5});  // into the +2
    // A frame is 1/60 s and a fixed step 0.02 s, so a single frame may run no step; two frames,
    // 0.033 s, run at least one.
    RunFrames(2);
    // Given adds followers made and still to be made, so the count does not depend on how fast
    // they appear. It takes off the 1 a side has before any gate: here 3 - 1 = 2.
    EXPECT_EQ(Given(StateType::Ally), 2);
    game::Multiplier& twin = Gate("Three");
    EXPECT_TRUE(twin.IsClosed());
    EXPECT_FALSE(Gate("Two").IsClosed()) << "the gate taken shrinks away, it is not closed";
    EXPECT_TRUE(twin.object().GetComponent<game::GateLook>()->IsClosed()) << "greyed out";
    EXPECT_FALSE(ActiveScene().FindObject("Pair/Or")->ActiveSelf()) << "no choice left to offer";
    EXPECT_FALSE(ActiveScene().FindObject("Pair/Link")->ActiveSelf());
    RunFrames(30);
    EXPECT_LT(twin.transform().Position().y, -0.5f) << "lowered into the ground";
    ally.transform().SetPosition({1.5f, 0, 5});  // then into the closed +3
    RunFrames(2);
    EXPECT_EQ(Given(StateType::Ally), 2) << "a closed gate gives nothing";
    // The enemy has taken no gate yet, so a closure kept per side would still give him the 3.
    Leader(StateType::Enemy).transform().SetPosition({1.5f, 0, 5});
    RunFrames(2);
    EXPECT_EQ(Given(StateType::Enemy), 0) << "to anyone";
}

TEST_F(GatePairTest, ALeaderTouchingBothTwinsInOneStepGetsOneOfThem) {
    // Wide enough to reach into both gates at once (capsule radius 0.5 at x 0, the gates' inner edges at +-0.3).
    LoadPair();
    Leader(StateType::Ally).transform().SetPosition({0, 0, 5});
    RunFrames(2);
    const int given = Given(StateType::Ally);
    // Which contact is handled first is left open, so 2 and 3 both pass. A total of 5 would mean
    // the twin closed too late, after its own contact in the same step had counted.
    EXPECT_TRUE(given == 2 || given == 3) << "given " << given;
    EXPECT_NE(Gate("Two").IsClosed(), Gate("Three").IsClosed()) << "exactly one of them closed";
}

TEST_F(GatePairTest, APairOfFewerThanTwoGatesIsNamed) {
    LoadLevel(0, R"({"name": "Single", "components": [{"type": "GatePair"}], "children": [
        {"name": "Gate", "components": [{"type": "Multiplier"}]}]})");
    const auto problems = ActiveScene().FindObject("Single")->GetComponent<game::GatePair>()->Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("needs two gates below it or more, and has 1"), std::string::npos)
        << problems[0];
}

}  // namespace
}  // namespace haul::test
