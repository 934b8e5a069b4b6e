#pragma once
// The ranges the tuning record's values are meant to keep: the game itself clamps nothing, so content that
// leaves them (a strain threshold of 5, a spacing of 0) makes a level that cannot be played as designed. The
// content validator reports them.

#include <string>
#include <vector>

#include "game/config/general_configs.h"

namespace haul::game {

// One line per value outside its range, naming the field, the value and the range.
std::vector<std::string> TuningProblems(const GeneralConfigs& tuning);
// The same for a level's starting crowd.
std::vector<std::string> StartCharactersProblems(int startCharacters);
// The level's own tuning values: names that are no field of the record, and values outside their ranges.
std::vector<std::string> LevelTuningProblems(const Configs& configs);

}  // namespace haul::game
