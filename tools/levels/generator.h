#pragma once
// The level generator: lays out a level from a recipe and a seed, and keeps it only when the solver finds
// that it offers what a shipped level has to (level_goals.h), with its win share near the recipe's target.
//
// A recipe (JSON):
//   {"level": 12,                       the level it is made for: its goals and its target (targets.json)
//    "teaches": "divide",               the piece it brings in, named on its start card (piece.divide in the
//                                       strings): divide, mover, pair, enemy or anchor; "" or absent: none
//    "target": 0.6, "tolerance": 0.1,   the random drags' win share wanted (default: the level's target), and
//                                       how near the generator has to come (the shipped goal allows 0.15)
//    "start_characters": [4, 6],
//    "layout": {"ally_leader": [x, z], "ally_anchor": [x, z], "enemy_leader": [x, z],
//               "enemy_anchor": [x, z], "enemy_path": [[x, y, z], ...]},      (default: today's levels')
//    "tuning": {"BotRopeMoveTime": 4},  the level's own tuning values
//    "trap": {"kind": "straight", "gate": {...}}       a gate that takes followers on the straight way, or
//            {"kind": "bait", "bait": {...}, "gate": {...}}  a helping gate with a hurting one right behind it
//    "pieces": [{"kind": "gate", "type": "Subtract", "value": [2, 6], "count": [1, 2]}, {"kind": "post"}, ...],
//    "attempts": 40}
// Pieces are described in pieces.h. Each attempt draws from (seed, attempt), so a seed makes the same level.
//
// The generator measures its candidates on seeds of its own, a block for each stage (random drags from 20001,
// 21001 and 22001, perturbations from 30001 and 31001), never on the seeds the shipped figures are reported on
// (1-400 and 10001-10400, perturbations 1-100): a candidate kept because its drags read near the target on
// some seeds reads higher or lower on others, and only fresh seeds tell by how much.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/levels/level_goals.h"
#include "tools/levels/level_layout.h"
#include "tools/levels/solver.h"

namespace haul::levels {

struct Recipe {
    int level = 0;
    std::string teaches;
    std::optional<double> target;
    double tolerance = 0.1;
    nlohmann::json startCharacters = 5;
    LevelLayout base;
    nlohmann::json trap;    // null: none
    nlohmann::json pieces;  // array of entries
    int attempts = 40;

    // Throws std::runtime_error naming the file and what is wrong.
    static Recipe Read(const std::filesystem::path& file);
    static Recipe FromJson(const nlohmann::json& json, const std::string& file);
};

struct GenerateOptions {
    std::filesystem::path contentDir = "content";
    std::filesystem::path targetsFile;  // empty: contentDir/levels/targets.json, when there
    // A first look at each attempt, a few dozen plays: an attempt whose straight drag wins where it must lose,
    // with too few classes, or whose win share is far off its target goes no further.
    SolveOptions glance;
    double glanceSlack = 0.2;  // how much farther than the tolerance its win share may be
    // The solver as the screening runs it; the seeds are the generator's own (see above).
    SolveOptions screen;
    // The confirming run of a candidate that passed the screening.
    SolveOptions confirm;
    std::function<void(const std::string&)> progress;

    GenerateOptions();
};

struct Attempt {
    int index = 0;
    std::vector<std::string> missed;  // why it was not kept (empty for the kept one)
};

struct Generated {
    bool found = false;
    LevelLayout layout;
    nlohmann::ordered_json scene;
    Solution solution;  // the confirming run's
    std::vector<Attempt> attempts;
};

// Lays out one attempt of the recipe (no solving); nullopt when its pieces find no room, with `why` set.
std::optional<LevelLayout> LayOut(const Recipe& recipe, uint64_t seed, int attempt, std::string& why);

// Tries the recipe's attempts in turn until one is kept. Throws as Solve does.
Generated Generate(const Recipe& recipe, uint64_t seed, const GenerateOptions& options);

}  // namespace haul::levels
