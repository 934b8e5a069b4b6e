// The solver on a small fixture level, on a small budget: it finds the detour the straight drag misses and
// writes scripts that win and lose.

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/levels/route_files.h"
#include "tools/levels/solver.h"

namespace haul::test {
namespace {

using namespace levels;

// One solve feeds all the checks: the classes found, the best and the losing route, the JSON
// summary, and the scripts, which are played again from their files.
TEST(SolverTest, FindsTheDetourAndWritesScriptsThatWinAndLose) {
    Level level;
    level.contentDir = HAUL_TEST_CONTENT_DIR;
    level.sceneFile = std::string(HAUL_TEST_FIXTURES_DIR) + "/solver-detour.json";
    SolveOptions options;
    // Small budgets keep the test short. Two of them return as exact counts below: 8 perturbations
    // of the best route and 4 random drags.
    options.searchPlays = 50;
    options.estimatePlays = 4;
    options.perturbations = 8;
    options.randomDrags = 4;
    const Solution solution = Solve(level, options);

    std::vector<std::string> stories;
    for (const FoundClass& c : solution.classes)
        stories.push_back(c.outcome.Story());
    // The best margin comes first: 7 - 5 = 2 before 1 - 5 = -4. The label's minus is the sign
    // U+2212, not the hyphen on the keyboard.
    EXPECT_EQ(stories, (std::vector<std::string>{"x2: 7 v 5", "\u22122: 1 v 5"}))
        << "by margin, labelled as the field shows them";
    for (const FoundClass& c : solution.classes) {
        ASSERT_FALSE(c.routes.empty());
        EXPECT_GT(c.plays, 0);
    }

    ASSERT_TRUE(solution.hasBest);
    EXPECT_EQ(solution.best.outcome.Margin(), 2);
    EXPECT_TRUE(solution.best.outcome.won);
    EXPECT_FALSE(solution.best.route.points.empty()) << "a detour, not the straight way";
    EXPECT_EQ(solution.best.keepsResult.plays, 8);
    // A perturbed play that stays in the class also has the class's result, while another class
    // may share that result, so the hits can be more but not fewer.
    EXPECT_GE(solution.best.keepsResult.hits, solution.best.keepsClass.hits)
        << "a kept class keeps the result";
    ASSERT_TRUE(solution.hasLose);
    EXPECT_FALSE(solution.lose.outcome.won);
    EXPECT_FALSE(solution.straight.won);
    EXPECT_EQ(solution.random.plays, 4);

    const nlohmann::json summary = solution.ToJson();
    EXPECT_EQ(summary["outcome_classes"], 2);
    EXPECT_EQ(summary["best_margin"], 2);
    EXPECT_EQ(summary["straight"]["result"], "lose");

    TempDir dir;
    // The file names are built from the scene file's stem and the kind, and the returned JSON maps
    // each kind to its path.
    const nlohmann::json written = WriteRouteScripts(solution, dir.Path(), options.play);
    for (const char* kind : {"win", "lose"}) {
        SCOPED_TRACE(kind);
        const std::filesystem::path file = dir / (std::string("solver-detour-") + kind + ".json");
        EXPECT_EQ(written[kind], file.string());
        // Played from the file on disk, so the test covers the writing and reading of the script
        // as well as the route behind it.
        const Outcome o = Play(level, Script::FromFile(file));
        ASSERT_TRUE(o.finished);
        EXPECT_EQ(o.won, std::string(kind) == "win");
    }
}

}  // namespace
}  // namespace haul::test
