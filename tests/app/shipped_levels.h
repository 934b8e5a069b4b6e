#pragma once
// How many levels the game ships (content/build.json lists the boot scene and then the levels), and how many of
// them a table over many levels plays.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/sanitizers.h"

namespace haul::test {

inline int LevelCount() {
    std::ifstream file(std::filesystem::path(HAUL_TEST_CONTENT_DIR) / "build.json");
    return static_cast<int>(nlohmann::json::parse(file)["scenes"].size()) - 1;
}

// Every level, or the first ten in the sanitizer build.
inline int LevelsToPlay() {
    return kSanitized ? std::min(LevelCount(), 10) : LevelCount();
}

}  // namespace haul::test
