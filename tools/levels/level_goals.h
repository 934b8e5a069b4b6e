#pragma once
// What a shipped level has to offer, and whether a solved level offers it:
//   - its best route wins by at least `minMargin` followers (no draw needed to win), and keeps its result in
//     at least `robustShare` of the checked perturbations of its points;
//   - at least `minClasses` outcome classes;
//   - the straight drag loses (from level 5 on, except in a level that teaches a new piece);
//   - its random drags' win share within `tolerance` of its target;
//   - it lasts `minSeconds` to `maxSeconds` with its best route (from its first frame to the battle's end);
//   - the enemy hooks within `hookGap` seconds of the best route's hook (the pull starts soon after it);
//   - every gate on the player's half that takes followers away can be avoided: some class misses it.
// A level's target comes from content/levels/targets.json: 0.90 on level 1, falling evenly to 0.25 on the last
// level (50), 0.25 more (at most 0.90) on a level that teaches a new piece.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/levels/solver.h"

namespace haul::levels {

struct LevelTarget {
    int level = 0;
    double share = 0;
    std::string teaches;  // the piece the level brings in, or empty

    // The formula's target for a level (of `last` levels).
    static double Formula(int level, bool teaches, int last = 50);
};

// Reads {"levels": [{"level": 1, "target": 0.9, "teaches": "post"}, ...]}; throws std::runtime_error naming
// the file and the entry.
std::vector<LevelTarget> ReadTargets(const std::filesystem::path& file);
std::optional<LevelTarget> TargetOf(const std::vector<LevelTarget>& targets, int level);

struct LevelGoals {
    int minMargin = 2;
    double robustShare = 0.9;
    int minClasses = 3;
    bool straightLoses = false;
    std::optional<double> targetShare;
    double tolerance = 0.15;
    double minSeconds = 12, maxSeconds = 30;
    double hookGap = 1.5;

    // The goals of a shipped level with this number and target (the straight drag has to lose from level 5
    // on unless the level teaches).
    static LevelGoals ForLevel(int level, const std::optional<LevelTarget>& target);
};

// The hurting gates of the player's half that every class found goes through.
std::vector<std::string> UnavoidableGates(const Solution& solution);

// The goals the solution misses, one line each ("the best route wins by 0, not 2 or more"); empty: all met.
std::vector<std::string> MissedGoals(const Solution& solution, const LevelGoals& goals);

// The figures bench/run prints for a solved level, one JSON object each: level.win_share/N (with its range),
// level.win_share_held_out/N, level.outcome_classes/N, level.best_margin/N, level.best_robustness/N,
// level.seconds/N.
std::vector<nlohmann::json> Figures(const Solution& solution);

}  // namespace haul::levels
