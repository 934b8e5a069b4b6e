// The level generator's layouts: recipes read or refused, pieces placed apart where their kind and trap say,
// the same layout from the same seed, and a level file the game plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "game/field/gate_pair.h"
#include "game/field/multiplier.h"
#include "game/field/obstacle_mover.h"
#include "platform/engine/objects/scene.h"
#include "tests/support/temp_dir.h"
#include "tools/levels/generator.h"
#include "tools/levels/level_play.h"
#include "tools/levels/outcome_class.h"

namespace haul::test {
namespace {

using namespace levels;

// The text is parsed before the recipe is read, so a slip in a test's JSON surfaces as nlohmann's
// parse_error, which is not a runtime_error and so escapes the catch below. "recipe.json" is just
// the label expected in front of FromJson's complaints; no such file is opened here.
Recipe Read(const char* json) {
    return Recipe::FromJson(nlohmann::json::parse(json), "recipe.json");
}

// Shared by two tests whose expected counts follow from it: the trap's gate and two Multiply gates
// make 3 ally gates, the last entry makes 1 enemy gate, and the wall, which gives no count, comes
// out once. A gate added here must be added to both tests' numbers.
const char* const kRecipe = R"({
    "level": 7, "start_characters": [4, 6],
    "trap": {"kind": "straight", "gate": {"type": "Subtract", "value": 3}},
    "pieces": [
        {"kind": "post", "count": [2, 3]},
        {"kind": "gate", "type": "Multiply", "value": [2, 3], "count": 2},
        {"kind": "wall", "width": [1.5, 2.5], "turn": [-20, 20]},
        {"kind": "gate", "side": "enemy", "type": "Add", "value": 2, "on_line": true}
    ]})";

// Faults surface at two moments and in two types. What FromJson refuses comes as a runtime_error
// that names the file; what an entry or trap gets wrong comes from LayOut as an invalid_argument.
// Hence the two tables, and a new row belongs in the one whose step finds the fault.
TEST(GeneratorTest, ARecipeThatCannotBeMadeIsNamedWithWhatIsWrong) {
    const struct {
        const char* json;
        const char* says;
    } broken[] = {
        {R"({"pieces": []})", "\"level\""},
        {R"({"level": 3, "pieces": [{"kind": "tower"}]})", "no piece of the kind"},
        {R"({"level": 3, "pieces": {"kind": "post"}})", "\"pieces\" is a list"},
        {R"({"level": 3, "start_characters": [6, 2]})", "\"start_characters\" is a number or [low, high]"},
        {R"({"level": 3, "layout": {"ally_leader": [1]}})", "\"ally_leader\" is [x, z]"},
        {R"({"level": 3, "teaches": "wall"})", "\"teaches\" is divide, mover, pair, enemy or anchor"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.json);
        try {
            Read(b.json);
            // Reached when Read returned normally. ADD_FAILURE records that without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("recipe.json: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
    // Entries are checked as they are placed.
    const struct {
        const char* json;
        const char* says;
    } badEntries[] = {
        {R"({"level": 3, "pieces": [{"kind": "gate", "type": "Square"}]})",
         "Multiply, Add, Subtract or Divide"},
        {R"({"level": 3, "pieces": [{"kind": "post", "side": "middle"}]})", "\"side\""},
        {R"({"level": 3, "trap": {"kind": "pit", "gate": {"type": "Subtract"}}})", "a trap's kind"},
        {R"({"level": 3, "pieces": [{"kind": "gate", "type": "Divide", "value": 1}]})", "value is 2 or more"},
        {R"({"level": 3, "pieces": [{"kind": "pair", "gates": [{"type": "Add"}]}]})", "two \"gates\""},
        {R"({"level": 3, "pieces": [{"kind": "moving_post", "period": 0}]})", "above 0"},
    };
    for (const auto& b : badEntries) {
        SCOPED_TRACE(b.json);
        std::string why;
        // The inner catch looks at the message and then rethrows, because EXPECT_THROW has to see
        // the exception leave the statement. Without the rethrow it would report that nothing was
        // thrown. Since invalid_argument is a logic_error, a refusal by Read with its
        // runtime_error would not pass here either.
        EXPECT_THROW(
            try { LayOut(Read(b.json), 1, 0, why); } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
                throw;
            },
            std::invalid_argument);
    }
}

// Placement is random, so the rules are checked over twenty attempts of one seed, and an attempt
// that finds no room is passed over rather than failed.
TEST(GeneratorTest, PiecesStandApartWhereTheirKindAndTrapSay) {
    const Recipe recipe = Read(kRecipe);
    int laidOut = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        std::string why;
        const std::optional<LevelLayout> layout = LayOut(recipe, 5, attempt, why);
        if (!layout) {
            // An attempt may fail for lack of room and for no other reason; a different text in
            // why fails the test.
            EXPECT_NE(why.find("no room"), std::string::npos) << why;
            continue;
        }
        ++laidOut;
        std::string again;
        // The second result is dereferenced at once because the same arguments have just given a
        // layout. Comparing the scene JSON covers whatever would be written to the level file,
        // beyond the positions.
        EXPECT_EQ(SceneJson(*layout), SceneJson(*LayOut(recipe, 5, attempt, again))) << "the same seed";
        EXPECT_GE(layout->startCharacters, 4);
        EXPECT_LE(layout->startCharacters, 6);
        int posts = 0, allyGates = 0, enemyGates = 0, walls = 0;
        for (size_t i = 0; i < layout->pieces.size(); ++i) {
            const PlacedPiece& p = layout->pieces[i];
            SCOPED_TRACE(p.object.value("name", ""));
            // Starting at i + 1 compares each pair once and never a piece with itself. With 2
            // posts there are 7 pieces and 21 pairs, with 3 posts 8 pieces and 28 pairs.
            for (size_t j = i + 1; j < layout->pieces.size(); ++j)
                EXPECT_FALSE(p.footprint.Overlaps(layout->pieces[j].footprint))
                    << "apart from " << layout->pieces[j].object["name"];
            // The divider is x = 0, and the flag must agree with the position in both directions:
            // an ally piece lies at a negative x, and a piece at 0 or beyond belongs to the enemy.
            EXPECT_EQ(p.ally, p.at.x < 0) << "on its side of the divider";
            posts += p.kind == "post";
            walls += p.kind == "wall";
            // The conditional yields the counter itself, not its value, so the increment lands in
            // allyGates or enemyGates.
            if (p.kind == "gate") ++(p.ally ? allyGates : enemyGates);
        }
        EXPECT_GE(posts, 2);
        EXPECT_LE(posts, 3);
        EXPECT_EQ(walls, 1);
        EXPECT_EQ(allyGates, 3) << "the trap's and two doubling or tripling ones";
        EXPECT_EQ(enemyGates, 1);
        // The trap is the first piece: on the straight way from the leader to the rope's anchor (x = -4).
        const PlacedPiece& trap = layout->pieces.front();
        EXPECT_EQ(trap.object["components"][0]["Type"], "Subtract");
        // The recipe gives no layout block, so the way is the default one. A gate on the line may
        // stray a little sideways: from -4.31 to -3.69 passes.
        EXPECT_NEAR(trap.at.x, -4.0f, 0.31f);
        // Pieces keep the recipe's order after the trap, so the last entry, the enemy's gate with
        // "on_line", is the last piece. Appending an entry to the recipe would move it.
        const PlacedPiece& enemyGate = layout->pieces.back();
        EXPECT_NEAR(enemyGate.at.x, 3.0f, 0.31f) << "on the enemy's straight way";
    }
    // Guards the loop against passing emptily: if the attempts were all skipped for want of room,
    // none of the checks above would have run. At least 11 of the 20 must be laid out.
    EXPECT_GT(laidOut, 10) << "most attempts find room";
}

// A fork round a post: the post far out on one side, high up the way, its gate nearer the leader on the same
// side, so that a rope laid round the post brings the leader through the gate and the straight drag misses it.
TEST(GeneratorTest, AForksPiecesStandOnTheSideAndAtTheShareOfTheWayTheySay) {
    const Recipe recipe = Read(R"({"level": 8, "layout": {"ally_leader": [-4, 2], "ally_anchor": [-4, 22]},
        "pieces": [
            {"kind": "post", "off_line": [2.6, 3.2], "beside": "left", "along": [0.6, 0.75]},
            {"kind": "gate", "type": "Multiply", "value": 2, "off_line": [1.9, 2.2], "beside": "left",
             "along": [0.3, 0.45]},
            {"kind": "gate", "type": "Add", "value": 3, "off_line": [1.9, 2.2], "beside": "right"}
        ]})");
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string why;
        const std::optional<LevelLayout> layout = LayOut(recipe, 4, attempt, why);
        // Unlike the crowded recipe above, these three pieces must find room in each attempt. The
        // assertion also stops the test before an empty layout is dereferenced.
        ASSERT_TRUE(layout) << why;
        const PlacedPiece &post = layout->pieces[0], &gate = layout->pieces[1], &other = layout->pieces[2];
        // "off_line" [2.6, 3.2] to the left of x = -4 allows x from -7.2 to -6.6. The 1e-3 absorbs
        // float rounding at the ends of the range.
        EXPECT_GE(-4 - post.at.x, 2.6f - 1e-3f);
        EXPECT_LE(-4 - post.at.x, 3.2f + 1e-3f);
        // The vector's y holds the level's z. Shares 0.6 to 0.75 of the 20 units give z from 14 to
        // 17.
        EXPECT_GE(post.at.y, 2 + 20 * 0.6f - 1e-3f);
        EXPECT_LE(post.at.y, 2 + 20 * 0.75f + 1e-3f);
        // An offset of at least 1.9 puts the gate at x = -5.9 or further left, so -5.8 leaves a
        // margin of 0.1.
        EXPECT_LT(gate.at.x, -5.8f);
        // At most z = 11, which is below the post's lowest 14: the gate stays between the leader
        // and the post.
        EXPECT_LE(gate.at.y, 2 + 20 * 0.45f + 1e-3f);
        EXPECT_GT(other.at.x, -2.2f) << "on the right";
    }
    std::string why;
    // The misspelt side has to be refused with invalid_argument, the type used for entries, and
    // not quietly taken as left or right.
    EXPECT_THROW(
        LayOut(Read(R"({"level": 8, "pieces": [{"kind": "post", "off_line": [1, 2], "beside": "up"}]})"), 1,
               0, why),
        std::invalid_argument);
}

// A trap of the kind "bait" yields two pieces by itself, the bait first and its gate second. The
// recipe has no "pieces", so the layout holds exactly those two.
TEST(GeneratorTest, ABaitStandsRightBeforeItsHurtingGate) {
    const Recipe recipe = Read(R"({"level": 9,
        "trap": {"kind": "bait", "bait": {"type": "Multiply", "value": 3}, "gate": {"type": "Subtract", "value": 6}}})");
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string why;
        const std::optional<LevelLayout> layout = LayOut(recipe, 2, attempt, why);
        ASSERT_TRUE(layout) << why;
        ASSERT_EQ(layout->pieces.size(), 2u);
        const PlacedPiece &bait = layout->pieces[0], &gate = layout->pieces[1];
        EXPECT_EQ(bait.object["components"][0]["Type"], "Multiply");
        EXPECT_EQ(bait.object["components"][0]["Value"], 3);
        EXPECT_EQ(gate.object["components"][0]["Type"], "Subtract");
        EXPECT_EQ(gate.object["components"][0]["Value"], 6);
        EXPECT_FALSE(gate.object.contains("children")) << "the game derives a gate's label and panel";
        // The leader is pulled from z 2 towards his anchor at 24: the hurting gate comes next.
        EXPECT_GE(gate.at.y - bait.at.y, 2.5f);
        // With the line before, this keeps the gap between 2.5 and 3.2: a bait at z 10 has its
        // gate between 12.5 and 13.2.
        EXPECT_LE(gate.at.y - bait.at.y, 3.2f);
        // Nearly in line sideways too, so that a leader drawn through the bait is headed for the
        // hurting gate.
        EXPECT_LE(std::fabs(gate.at.x - bait.at.x), 0.4f);
    }
}

// Closes the circle from recipe to play: the layout is written as a scene file, loaded to count
// its gates, then played with the straight drag.
TEST(GeneratorTest, ALaidOutLevelIsALevelTheGamePlays) {
    std::string why;
    std::optional<LevelLayout> layout;
    // Stops at the first attempt that finds room. If none does, why holds the last attempt's
    // reason for the assertion to print.
    for (int attempt = 0; attempt < 20 && !layout; ++attempt)
        layout = LayOut(Read(kRecipe), 5, attempt, why);
    ASSERT_TRUE(layout) << why;
    TempDir dir;
    // The file has to exist before LookAt and Play, which are both handed its path. The directory
    // is a local of the test and so outlives both calls.
    WriteFile(dir / "level7.json", SceneText(SceneJson(*layout)));
    Level level;
    level.contentDir = HAUL_TEST_CONTENT_DIR;
    level.sceneFile = dir / "level7.json";
    size_t gates = 0;
    // Just the number leaves the callback, so nothing here holds on to the scene's components once
    // LookAt returns.
    LookAt(level, {}, [&](engine::Engine& engine) {
        gates = engine.ActiveScene()->FindComponents<game::Multiplier>().size();
    });
    EXPECT_EQ(gates, 4u) << "the gates placed";
    const Outcome o = Play(level, StraightDrag{});
    EXPECT_TRUE(o.finished) << "played to its result";
    // The trap is the first ally gate placed and so bears the number 1. It is searched for rather
    // than compared with the whole list, since the other ally gates stand at random and the drag
    // may meet one of them too.
    EXPECT_NE(std::find(o.allyGates.begin(), o.allyGates.end(), "Gates/Ally Gate 1"), o.allyGates.end())
        << "the straight drag meets the trap";
}

// The later pieces, each laid out as the game reads it: twin gates, a dividing gate, a sliding post and a
// turning wall, pieces on the enemy's half, the start card's line, and a leader standing beyond his anchor.
TEST(GeneratorTest, EveryKindOfPieceIsLaidOutAsTheGameReadsIt) {
    const Recipe recipe = Read(R"({"level": 30, "teaches": "pair", "start_characters": 6,
        "layout": {"ally_leader": [-2.4, 4], "ally_anchor": [-2.6, 22]},
        "pieces": [
            {"kind": "pair", "gates": [{"type": "Multiply", "value": 2}, {"type": "Add", "value": 3}],
             "on_line": true},
            {"kind": "gate", "type": "Divide", "value": 2},
            {"kind": "moving_post", "slide": 3, "period": 4},
            {"kind": "turning_wall", "side": "enemy", "width": 2.5, "period": 5}
        ]})");
    std::string why;
    std::optional<LevelLayout> layout;
    for (int attempt = 0; attempt < 20 && !layout; ++attempt)
        layout = LayOut(recipe, 3, attempt, why);
    ASSERT_TRUE(layout) << why;
    TempDir dir;
    WriteFile(dir / "level30.json", SceneText(SceneJson(*layout)));
    Level level;
    level.contentDir = HAUL_TEST_CONTENT_DIR;
    level.sceneFile = dir / "level30.json";
    LookAt(level, {}, [&](engine::Engine& engine) {
        engine::Scene& scene = *engine.ActiveScene();
        EXPECT_EQ(scene.FindComponents<game::GatePair>().size(), 1u);
        EXPECT_EQ(scene.FindComponents<game::Multiplier>().size(), 3u) << "the twins and the dividing gate";
        const std::vector<game::ObstacleMover*> movers = scene.FindComponents<game::ObstacleMover>();
        // The sliding post and the turning wall share this component, so two are expected. A
        // failed assertion here returns from the lambda alone; the checks after LookAt still run.
        ASSERT_EQ(movers.size(), 2u);
        for (const game::ObstacleMover* m : movers)
            EXPECT_TRUE(m->Problems().empty()) << m->object().Path();
        const engine::SceneObject* wall = scene.FindObject("Obstacles/Enemy Turning Wall 1");
        ASSERT_NE(wall, nullptr);
        EXPECT_GT(wall->transform().Position().x, 0) << "on the enemy's half";
    });
    // The path goes by position, so reordering the scene's top-level objects breaks it, as it does
    // the rope's index 4 below. The key comes from the recipe's "teaches": "pair".
    EXPECT_EQ(SceneJson(*layout)["objects"][1]["children"][0]["children"][0]["components"][0]["Key"],
              "piece.pair");
    // One twin stands on the straight way: the straight drag takes it, and only it, the other one closed.
    const engine::Vec2 pair = layout->pieces.front().at;
    // The way runs from x = -2.4 to -2.6, about -2.5, and the pair's position lies between its
    // twins. A pair centred at -3.5 therefore has its right twin on the way, and one centred at
    // -1.5 its left twin.
    const std::string onLine = pair.x < -2.5f ? "Right" : "Left";
    const Outcome o = Play(level, StraightDrag{});
    EXPECT_TRUE(o.finished);
    std::vector<std::string> twins;
    for (const std::string& gate : o.allyGates)
        if (gate.rfind("Gates/Ally Pair 1/", 0) == 0) twins.push_back(gate);
    // Comparing the whole list also rules out the second twin, and the same twin taken twice.
    EXPECT_EQ(twins, std::vector<std::string>{"Gates/Ally Pair 1/" + onLine});

    // A leader beyond his rope's anchor: the rope's end lies on his side and may be dragged on to the battle.
    LevelLayout reversed = *layout;
    reversed.allyLeader = {-2, 20};
    reversed.allyAnchor = {-6, 4};
    // The anchor lies at z 4 and the leader at 20, so the rope's head is expected 3 units from the
    // anchor towards him, at z 7, with the anchor's x kept.
    EXPECT_EQ(reversed.AllyHead(), engine::Vec2(-6, 7));
    const nlohmann::ordered_json rope = SceneJson(reversed)["objects"][4];
    EXPECT_EQ(rope["children"][0]["components"][0]["_reach"], "@Level/Battle Gate");
}

// Sixty posts cannot be placed, and running out of attempts is an ordinary result: Generate
// returns with found unset and a record of each attempt instead of throwing.
TEST(GeneratorTest, AnAttemptWithoutRoomIsTurnedDownAndSaysWhy) {
    const Recipe recipe = Read(R"({"level": 3, "attempts": 2, "pieces": [{"kind": "post", "count": 60}]})");
    GenerateOptions options;
    options.contentDir = HAUL_TEST_CONTENT_DIR;
    const Generated generated = Generate(recipe, 1, options);
    EXPECT_FALSE(generated.found);
    // The recipe's own "attempts" sets the limit, and failed attempts are recorded too.
    ASSERT_EQ(generated.attempts.size(), 2u);
    for (const Attempt& a : generated.attempts)
        EXPECT_EQ(a.missed, std::vector<std::string>{"no room for a post"});
}

}  // namespace
}  // namespace haul::test
