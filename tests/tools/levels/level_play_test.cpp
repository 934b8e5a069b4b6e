// Plays of a small fixture level in this process: the straight drag takes the subtracting gate on the
// straight way, a drag round the post on the left takes the doubling gate behind it.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/core/content_error.h"
#include "tests/support/temp_dir.h"
#include "tools/levels/level_play.h"
#include "tools/levels/outcome_class.h"
#include "tools/levels/route_files.h"

namespace haul::test {
namespace {

using namespace levels;

// Names the scene by its file, where the missing level further down goes by its build index. A new
// Level is made for each call, so no play can alter another's.
Level Detour() {
    Level level;
    level.contentDir = HAUL_TEST_CONTENT_DIR;
    level.sceneFile = std::string(HAUL_TEST_FIXTURES_DIR) + "/solver-detour.json";
    return level;
}

// The enemy's side is the same in all four rows, one gate and a count of 5, so the result turns on
// the ally's way: 1 against 5 loses, 7 against 5 wins.
TEST(LevelPlayTest, EachHandEndsInTheClassItsWayLeadsTo) {
    const struct {
        const char* name;
        Hand hand;
        std::vector<std::string> gates;
        int ally;
        bool won;
    } cases[] = {
        {"a route with no points", Route{}, {"Gates/Straight Gate"}, 1, false},
        {"the autopilot's straight drag", StraightDrag{}, {"Gates/Straight Gate"}, 1, false},
        {"round the post on the left", Route{{engine::Vec2(-6.9f, 11.5f)}}, {"Gates/Detour Gate"}, 7, true},
        {"out to the right and back", Route{{engine::Vec2(-1, 12)}}, {"Gates/Straight Gate"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Play(Detour(), c.hand);
        // Asserted first because the gates, counts and times below mean something only for a play
        // that got through all three stages.
        ASSERT_TRUE(o.hooked && o.battle && o.finished);
        EXPECT_EQ(o.allyGates, c.gates);
        EXPECT_EQ(o.enemyGates, std::vector<std::string>{"Gates/Enemy Gate 3"}) << "the enemy's own";
        EXPECT_EQ(o.ally, c.ally);
        EXPECT_EQ(o.enemy, 5);
        EXPECT_EQ(o.won, c.won) << "the battle's result";
        // Wins() is held against the result the battle itself reported, so the two cannot drift
        // apart unnoticed.
        EXPECT_EQ(o.Wins(), c.won) << "as the counts foretell it";
        EXPECT_GT(o.allyHook, 0);
        EXPECT_GT(o.enemyHook, 0);
        // The battle starts after both sides have hooked, hence the later of the two times.
        EXPECT_GT(o.battleAt, std::max(o.allyHook, o.enemyHook));
        EXPECT_GT(o.finishAt, o.battleAt);
    }
}

// Takes the input events of a routed drag through the script format and back, and expects the same
// play from them.
TEST(LevelPlayTest, APlayedRouteWrittenAsAScriptPlaysTheSame) {
    const Outcome played = Play(Detour(), Route{{engine::Vec2(-6.9f, 11.5f)}});
    // Calling front() on an empty list is undefined, so emptiness has to end the test here.
    ASSERT_FALSE(played.played.empty());
    EXPECT_EQ(played.played.front().event.kind, engine::InputEvent::Kind::PointerDown) << "the start tap";
    const Outcome replayed = Play(Detour(), Script{ScriptText(ScriptJson(played.played)), "written"});
    EXPECT_EQ(OutcomeClass::Of(replayed), OutcomeClass::Of(played));
    EXPECT_EQ(replayed.won, played.won);
    // Equal to within rounding of a double, not merely close: a replay shifted by a single frame
    // would fail on these times.
    EXPECT_DOUBLE_EQ(replayed.allyHook, played.allyHook);
    EXPECT_DOUBLE_EQ(replayed.finishAt, played.finishAt);
}

// The two causes differ in type and in what they name: an unknown build index is reported with its
// number, a scene that does not parse as a ContentError with its file name.
TEST(LevelPlayTest, ALevelThatCannotBePlayedIsNamed) {
    Level missing;
    missing.contentDir = HAUL_TEST_CONTENT_DIR;
    missing.buildIndex = 999;
    try {
        Play(missing, Route{});
        ADD_FAILURE() << "played";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("level 999"), std::string::npos) << e.what();
    }
    TempDir dir;
    // The JSON breaks off inside the list, so the file is found but cannot be parsed.
    WriteFile(dir / "broken.json", "{\"objects\": [");
    Level broken;
    broken.contentDir = HAUL_TEST_CONTENT_DIR;
    broken.sceneFile = dir / "broken.json";
    try {
        Play(broken, Route{});
        ADD_FAILURE() << "played";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace haul::test
