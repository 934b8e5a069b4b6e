#pragma once
// A TrueType font cut down to the characters a game shows: the same outlines, advances and kerning for
// those, nothing for the rest. The browser build ships its fonts this way (a whole face is most of a
// megabyte; the game's texts need a hundred glyphs of it).
//
// What the cut keeps: glyph 0 (the missing-glyph box), the glyphs of the characters asked for and the parts
// their composite glyphs are built of, renumbered in their old order; a character map of just those; one
// horizontal metric each; the kerning between every two kept glyphs, as the face gives it (written as a
// plain kerning table, which is what stb_truetype and every other reader take). Hinting, glyph names,
// substitutions and positioning tables are dropped: the game's renderer draws distance fields and uses
// none of them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace haul::tools {

class FontSubsetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Printable ASCII, what code makes of numbers and words, and the replacement character the renderer draws
// for a character a face lacks.
std::set<uint32_t> BaseCodepoints();

// Every character of every string in the content's JSON files (scenes, prefabs, assets, texts; not the
// input scripts of routes/), each with the first file that uses it. Throws FontSubsetError naming a file
// that cannot be read or parsed.
std::map<uint32_t, std::filesystem::path> ContentCodepoints(const std::filesystem::path& contentDir);

struct FontSubset {
    std::string bytes;              // the new font file
    std::vector<uint32_t> missing;  // characters asked for that the face has no glyph for
    int glyphs = 0;                 // glyphs kept, glyph 0 included
};

// Throws FontSubsetError when `font` is not a TrueType font with outlines (glyf) it can read.
FontSubset SubsetFont(const std::string& font, const std::set<uint32_t>& codepoints);

// "U+00E9 'é'".
std::string DescribeCodepoint(uint32_t codepoint);

}  // namespace haul::tools
