// The solver's committed results (content/levels/solutions.json) still hold: each level's win and lose scripts,
// its straight drag and the route of each of its outcome classes end where the solver said they do. Replays
// only, no search; under the sanitizers only the first ten levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/engine/files/file_reader.h"
#include "tools/levels/level_play.h"
#include "tools/levels/outcome_class.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;
using namespace levels;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kLastLevelReplayed = 10;
#else
constexpr int kLastLevelReplayed = 1 << 20;
#endif

nlohmann::json Solutions() {
    return nlohmann::json::parse(engine::ReadFileOfKind(
        fs::path(HAUL_TEST_CONTENT_DIR) / "levels" / "solutions.json", engine::FileKind::Asset));
}

// What the play came to, as the committed class says it.
void ExpectClass(const Outcome& o, const nlohmann::json& committed) {
    ASSERT_TRUE(o.hooked && o.finished) << "the play reached its result";
    const OutcomeClass expected = OutcomeClass::FromJson(committed);
    EXPECT_EQ(OutcomeClass::Of(o), expected) << OutcomeClass::Of(o).Story() << ", not " << expected.Story();
    EXPECT_EQ(o.won, expected.Wins());
}

TEST(CommittedResultsTest, EveryLevelsScriptsAndClassRoutesEndWhereTheSolverSaid) {
    const nlohmann::json solutions = Solutions();
    Level level;
    level.contentDir = HAUL_TEST_CONTENT_DIR;
    int levels = 0;
    for (const nlohmann::json& entry : solutions.at("levels")) {
        if (!entry["level"].is_number_integer()) continue;
        level.buildIndex = entry["level"].get<int>();
        if (level.buildIndex > kLastLevelReplayed) continue;
        SCOPED_TRACE(level.Name());
        ++levels;
        // The solver found the level offering what it has to (tools/levels/level_goals.h): a margin, classes,
        // a robust best route, the straight drag's loss, its length, the enemy's hook, gates that can be
        // avoided. Its random drags' share may fall short of the curve's target on the early levels (a drag has
        // to go round a post to take a gate, and few random ones do): bench/run --levels and docs/levels.md
        // report that figure beside its target.
        for (const nlohmann::json& missed : entry.at("missed"))
            EXPECT_EQ(missed.get<std::string>().rfind("random drags win", 0), 0u) << missed;
        for (const char* kind : {"win", "lose"}) {
            SCOPED_TRACE(kind);
            const fs::path script = level.contentDir / "routes" /
                                    ("level" + std::to_string(level.buildIndex) + "-" + kind + ".json");
            const nlohmann::json& committed =
                entry.at(kind == std::string("win") ? "best" : "lose").at("outcome");
            const Outcome o = Play(level, Script::FromFile(script));
            ExpectClass(o, committed);
            // When it hooks and ends: how long the level lasts and how soon the enemy follows.
            EXPECT_NEAR(o.allyHook, committed.at("ally_hook").get<double>(), 0.011);
            EXPECT_NEAR(o.enemyHook, committed.at("enemy_hook").get<double>(), 0.011);
            EXPECT_NEAR(o.finishAt, committed.at("finish").get<double>(), 0.011);
        }
        {
            SCOPED_TRACE("the straight drag");
            ExpectClass(Play(level, StraightDrag{}), entry.at("straight"));
        }
        for (const nlohmann::json& c : entry.at("classes")) {
            if (!c.contains("route")) continue;  // found by a random drag, measured elsewhere
            SCOPED_TRACE(c.at("story").get<std::string>());
            ExpectClass(Play(level, Route::FromJson(c.at("route"))), c);
        }
    }
    // Every level of the build has its results.
    const nlohmann::json build = nlohmann::json::parse(
        engine::ReadFileOfKind(level.contentDir / "build.json", engine::FileKind::BuildSettings));
    const int built = static_cast<int>(build.at("scenes").size()) - 1;
    EXPECT_EQ(levels, std::min(built, kLastLevelReplayed));
}

}  // namespace
}  // namespace haul::test
