#pragma once
// The save file holds UTF-8 only. Texts that are not valid UTF-8 are repaired rather than refused: each
// maximal ill-formed subsequence becomes one U+FFFD, the same replacement a standard UTF-8 decoder makes.

#include <string>
#include <string_view>

namespace haul::framework {

bool IsValidUtf8(std::string_view text);
std::string SanitizeUtf8(std::string_view text);

}  // namespace haul::framework
