/*
 * Checks that tuning values outside their ranges are reported as readable messages, and that sound
 * ones give an empty list. Each case takes a default record, spoils one field and compares the
 * complete list of problems.
 */
#include <gtest/gtest.h>

#include "game/config/tuning_ranges.h"

namespace haul::test {
namespace {

TEST(TuningRangesTest, ValuesOutsideTheirRangesAreNamed) {
    EXPECT_TRUE(game::TuningProblems(game::GeneralConfigs{}).empty()) << "the defaults are sound";
    const struct {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*spoil)(game::GeneralConfigs&);
        const char* problem;
    } cases[] = {
        {"strain above its range", [](game::GeneralConfigs& t) { t.ElongationSrain = 5; },
         "ElongationSrain is 5, outside its range (0.98 to 1.3)"},
        {"strain below its range", [](game::GeneralConfigs& t) { t.ShorteningSrain = 0.5f; },
         "ShorteningSrain is 0.5, outside its range (0.98 to 1.3)"},
        {"negative speed", [](game::GeneralConfigs& t) { t.PullRopeSpeed = -1; },
         "PullRopeSpeed is -1, outside its range (at least 0)"},
        {"no spacing", [](game::GeneralConfigs& t) { t.SecondCharactersOffset = 0; },
         "SecondCharactersOffset is 0, outside its range (above 0)"},
        {"battle runners that never meet", [](game::GeneralConfigs& t) { t.BotRunSeedFinal = 0; },
         "BotRunSeedFinal is 0, outside its range (above 0)"},
        {"not a number", [](game::GeneralConfigs& t) { t.KillDistance = NAN; },
         "KillDistance is nan, outside its range (at least 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so an earlier spoiled field cannot add a second message.
        game::GeneralConfigs tuning;
        c.spoil(tuning);
        // Whole lists are compared, so an extra message fails too. NaN needs its own case: it
        // compares false with any bound, so a plain "below 0" test would let it through.
        EXPECT_EQ(game::TuningProblems(tuning), std::vector<std::string>{c.problem});
    }
    // Zero is the lowest count allowed: the bound itself is in range.
    EXPECT_TRUE(game::StartCharactersProblems(0).empty());
    EXPECT_EQ(game::StartCharactersProblems(-2),
              std::vector<std::string>{"StartCharacters is -2, outside its range (at least 0)"});
}

}  // namespace
}  // namespace haul::test
