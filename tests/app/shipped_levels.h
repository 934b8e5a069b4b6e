#pragma once
// The levels the content ships, for the tests that play them all.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace haul::test {

// The build's scenes after the boot scene.
inline int LevelCount() {
    std::ifstream file(std::filesystem::path(HAUL_TEST_CONTENT_DIR) / "build.json");
    return static_cast<int>(nlohmann::json::parse(file)["scenes"].size()) - 1;
}

// The levels a table over many of them plays: every level, or the first ten in the sanitizer build.
inline int LevelsToPlay() {
#if defined(__SANITIZE_ADDRESS__)
    return std::min(LevelCount(), 10);
#else
    return LevelCount();
#endif
}

}  // namespace haul::test
