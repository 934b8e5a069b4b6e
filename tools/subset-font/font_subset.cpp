/*
 * Cuts a TrueType font down to the glyphs that a set of characters needs and builds a new font
 * from them in memory. SubsetFont leads: FontTables checks and slices the source, stb_truetype
 * maps characters to glyphs, and composite glyphs bring in their parts. The kept glyphs are then
 * renumbered, and loca, hmtx, cmap and kern all have to follow that one numbering. WriteFont lays
 * the tables out and fills in the checksums last. BaseCodepoints and ContentCodepoints gather
 * characters, from a fixed list and from the strings in a folder's JSON files.
 */
#include "tools/subset-font/font_subset.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace haul::tools {
namespace {

namespace fs = std::filesystem;

// U+FFFD, Unicode's replacement character for text that cannot be decoded.
constexpr uint32_t kReplacement = 0xFFFD;

// Big-endian reads that refuse to run past the end.
uint16_t U16(std::string_view b, size_t at) {
    if (at + 2 > b.size()) throw FontSubsetError("the font is cut short");
    return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}
int16_t S16(std::string_view b, size_t at) {
    return static_cast<int16_t>(U16(b, at));
}
// Made of two U16 reads, so each half has its bounds checked.
uint32_t U32(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(U16(b, at)) << 16) | U16(b, at + 2);
}

// Put16 and Put32 append in big-endian order, the order of all numbers in the font. Put16 keeps
// the low 16 bits and drops the rest without a word, so ranges have to be checked by the caller.
void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}
// Set16 and Set32 overwrite bytes that are already there; they do not grow the string, so the
// field has to lie within it.
void Set16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>((v >> 8) & 0xFF);
    out[at + 1] = static_cast<char>(v & 0xFF);
}
void Set32(std::string& out, size_t at, uint32_t v) {
    Set16(out, at, v >> 16);
    Set16(out, at + 2, v & 0xFFFF);
}

// The largest power of two not above n, and its exponent: the binary-search fields of the font's tables.
std::pair<uint32_t, uint32_t> SearchPower(uint32_t n) {
    // 9 gives {8, 3}. 0 gives {1, 0}, which is why MakeKern passes at least 1: the result is then
    // not above n.
    uint32_t power = 1, exponent = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++exponent;
    }
    return {power, exponent};
}

// Adds the table up as big-endian 32-bit words, modulo 2^32, with a short last word filled up with
// zeros: the bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
uint32_t Checksum(std::string_view table) {
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? static_cast<uint8_t>(table[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// The source font's tables by tag, as views into the caller's string. Nothing is copied, so that
// string has to outlive this object and stay unchanged.
class FontTables {
public:
    explicit FontTables(const std::string& font) : _font(font) {
        const uint32_t version = U32(_font, 0);
        if (version != 0x00010000 && version != 0x74727565)  // 1.0 or 'true': TrueType outlines
            throw FontSubsetError("not a TrueType font with glyph outlines");
        const uint16_t count = U16(_font, 4);
        // Checked once for the whole directory, 12 bytes of header and 16 for each entry, so that
        // the loop below can cut out the tags freely.
        if (12 + 16 * size_t(count) > _font.size())
            throw FontSubsetError("the table directory runs past the end");
        for (uint16_t i = 0; i < count; ++i) {
            // An entry holds the tag, then a checksum that is not read here, then the offset at 8
            // and the length at 12.
            const size_t entry = 12 + 16 * size_t(i);
            const std::string tag = _font.substr(entry, 4);
            const uint32_t offset = U32(_font, entry + 8), length = U32(_font, entry + 12);
            // Widened to size_t, as the sum of two 32-bit numbers could wrap and pass the test.
            if (size_t(offset) + length > _font.size())
                throw FontSubsetError("table " + tag + " runs past the end");
            _tables[tag] = std::string_view(_font).substr(offset, length);
        }
        // SubsetFont gets these without asking Has first, and Get throws std::out_of_range for an
        // absent tag. Tables outside this list have to be asked for with Has.
        for (const char* tag : {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cmap"})
            if (!Has(tag)) throw FontSubsetError(std::string("the font has no ") + tag + " table");
    }
    bool Has(const std::string& tag) const { return _tables.count(tag) != 0; }
    std::string_view Get(const std::string& tag) const { return _tables.at(tag); }

private:
    const std::string& _font;
    std::map<std::string, std::string_view> _tables;
};

// The composite glyph's parts: for each, where its glyph index sits in the glyph's bytes.
std::vector<size_t> ComponentIndexOffsets(std::string_view glyph) {
    std::vector<size_t> offsets;
    // A glyph without an outline, such as a space, may have no bytes at all. A negative contour
    // count marks a composite glyph; any other has no parts.
    if (glyph.size() < 10 || S16(glyph, 0) >= 0) return offsets;
    constexpr uint16_t kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040,
                       kTwoByTwo = 0x0080;
    // The parts start after the 10 bytes of the glyph's header: the contour count and the four
    // sides of its box.
    size_t at = 10;
    for (;;) {
        // The read throws at the end of the glyph, so a chain of parts whose last one still
        // promises more comes to an end.
        const uint16_t flags = U16(glyph, at);
        offsets.push_back(at + 2);
        // Flags and glyph index take 4 bytes, the placement 4 or 2 more, and then comes the
        // optional scale. With kWords and kScale set, a part is 4 + 4 + 2 = 10 bytes long.
        at += 4 + ((flags & kWords) ? 4 : 2);
        if (flags & kScale)
            at += 2;
        else if (flags & kXYScale)
            at += 4;
        else if (flags & kTwoByTwo)
            at += 8;
        if (!(flags & kMore)) break;
    }
    return offsets;
}

// U+2026 falls in the three-byte case and gives E2 80 A6.
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

// The character map: format 4 for the basic plane (runs of characters whose glyphs follow on share a
// segment), and format 12 beside it when a character lies beyond.
std::string MakeCmap(const std::map<uint32_t, uint16_t>& map) {
    // Characters in a row whose glyphs are in a row too. 65, 66 and 67 with the glyphs 3, 4 and 9
    // give two runs: 65 to 66 from glyph 3, and 67 alone with 9.
    struct Run {
        uint32_t first, last;
        uint16_t glyph;
    };
    std::vector<Run> runs;
    for (const auto& [cp, glyph] : map) {
        if (!runs.empty() && runs.back().last + 1 == cp &&
            runs.back().glyph + (cp - runs.back().first) == glyph)
            runs.back().last = cp;
        else
            runs.push_back({cp, cp, glyph});
    }
    std::vector<Run> bmp;
    // Format 4 has 16 bits for a character, so runs beyond the basic plane are left out here, and
    // one that reaches 0xFFFF is cut short at 0xFFFE to keep that value for the closing segment.
    for (const Run& r : runs)
        if (r.first < 0xFFFF) bmp.push_back({r.first, std::min<uint32_t>(r.last, 0xFFFE), r.glyph});
    bmp.push_back({0xFFFF, 0xFFFF, 0});  // the closing segment every format 4 table ends with
    const bool wide = !map.empty() && map.rbegin()->first > 0xFFFF;

    std::string format4;
    const uint32_t segments = static_cast<uint32_t>(bmp.size());
    const auto [power, exponent] = SearchPower(segments);
    Put16(format4, 4);
    // 14 bytes of header, 2 of padding and four arrays of 2 bytes a segment. Three segments make
    // 40 bytes, and the search fields after the language are then 6, 4, 1 and 2.
    Put16(format4, 16 + 8 * segments);
    Put16(format4, 0);  // language
    Put16(format4, segments * 2);
    Put16(format4, power * 2);
    Put16(format4, exponent);
    Put16(format4, (segments - power) * 2);
    // The format wants all the last characters, then all the first ones, then the offsets, so each
    // array has a loop of its own over the same segments.
    for (const Run& r : bmp)
        Put16(format4, r.last);
    Put16(format4, 0);  // reserved pad
    for (const Run& r : bmp)
        Put16(format4, r.first);
    // Character 65 with glyph 3 stores 3 - 65 = -62 as 65474, and 65 + 65474 is 3 again modulo
    // 65536. The closing segment stores 1, which takes 0xFFFF to glyph 0.
    for (const Run& r : bmp)  // the glyph is the character plus this, modulo 65536
        Put16(format4, r.first == 0xFFFF ? 1 : (r.glyph - r.first) & 0xFFFF);
    for (size_t i = 0; i < bmp.size(); ++i)
        Put16(format4, 0);  // no glyph index arrays

    std::string format12;
    // Holds all the runs, those of the basic plane too, because a reader that picks this subtable
    // looks up every character in it.
    if (wide) {
        Put16(format12, 12);
        Put16(format12, 0);
        Put32(format12, 16 + 12 * static_cast<uint32_t>(runs.size()));
        Put32(format12, 0);
        Put32(format12, static_cast<uint32_t>(runs.size()));
        for (const Run& r : runs) {
            Put32(format12, r.first);
            Put32(format12, r.last);
            Put32(format12, r.glyph);
        }
    }

    std::string cmap;
    const uint32_t subtables = wide ? 2 : 1;
    Put16(cmap, 0);
    Put16(cmap, subtables);
    Put16(cmap, 3);  // Windows, Unicode basic plane
    Put16(cmap, 1);
    // Offsets count from the start of cmap: 4 bytes of header and 8 for each record, so format 4
    // begins at 12 when alone and at 20 beside format 12, which follows straight after it.
    Put32(cmap, 4 + 8 * subtables);
    if (wide) {
        Put16(cmap, 3);  // Windows, full Unicode
        Put16(cmap, 10);
        Put32(cmap, 4 + 8 * subtables + static_cast<uint32_t>(format4.size()));
    }
    return cmap + format4 + format12;
}

// The pairs have to come sorted by left glyph and then right, because readers search this table by
// halves; SubsetFont sorts them after renumbering.
std::string MakeKern(const std::vector<std::array<int, 3>>& pairs) {
    const uint32_t n = static_cast<uint32_t>(pairs.size());
    // 14 bytes of subtable header and 6 a pair. The length field has 16 bits, so 10920 pairs are
    // the most that fit.
    const uint32_t length = 14 + 6 * n;
    if (length > 0xFFFF) throw FontSubsetError("too many kerning pairs for one kerning table");
    const auto [power, exponent] = SearchPower(std::max<uint32_t>(n, 1));
    std::string kern;
    Put16(kern, 0);  // version
    Put16(kern, 1);  // one subtable
    Put16(kern, 0);  // its version
    Put16(kern, length);
    Put16(kern, 0x0001);  // horizontal, format 0
    Put16(kern, n);
    // The search fields count bytes, 6 to a pair: 5 pairs give 24, 2 and 6.
    Put16(kern, power * 6);
    Put16(kern, exponent);
    Put16(kern, n * 6 - power * 6);
    for (const auto& [left, right, value] : pairs) {
        Put16(kern, static_cast<uint32_t>(left));
        Put16(kern, static_cast<uint32_t>(right));
        // A negative value, which moves the glyphs closer, is stored as two's complement: -50
        // becomes 0xFFCE.
        Put16(kern, static_cast<uint32_t>(value) & 0xFFFF);
    }
    return kern;
}

std::string WriteFont(std::map<std::string, std::string> tables) {
    const uint32_t count = static_cast<uint32_t>(tables.size());
    const auto [power, exponent] = SearchPower(count);
    std::string out;
    Put32(out, 0x00010000);
    Put16(out, count);
    Put16(out, power * 16);
    Put16(out, exponent);
    Put16(out, count * 16 - power * 16);
    // The data starts right behind the directory: with 3 tables at 12 + 48 = 60.
    uint32_t offset = 12 + 16 * count;
    size_t headAt = 0;
    for (const auto& [tag, data] : tables) {  // std::map: sorted by tag, as the directory must be
        out += tag;
        Put32(out, Checksum(data));
        Put32(out, offset);
        Put32(out, static_cast<uint32_t>(data.size()));
        // Each table starts on a multiple of 4, so a length of 10 takes up 12, while the directory
        // keeps the true length. The rounding has to agree with the padding appended below.
        offset += (static_cast<uint32_t>(data.size()) + 3) & ~3u;
    }
    // Walks the same map in the same order as the directory did; the offsets written there hold
    // only because of that.
    for (const auto& [tag, data] : tables) {
        if (tag == "head") headAt = out.size();
        out += data;
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    // Makes the whole file's checksum come out at the constant that the font format sets. The
    // field at byte 8 of head has to be 0 until now, for this sum and for head's own entry in the
    // directory; SubsetFont clears it.
    Set32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
    return out;
}

// Goes down through arrays and objects and takes the string values; an object's keys are not
// looked at. emplace keeps the first file for a character, so the order in which files are passed
// in decides which one is named.
void CollectStrings(const nlohmann::json& value, const fs::path& file, std::map<uint32_t, fs::path>& out) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        for (size_t i = 0; i < s.size();) {
            // The parser has checked the UTF-8.
            const unsigned char c = static_cast<unsigned char>(s[i]);
            // The lead byte tells how many bytes follow, and the mask below keeps its own bits: E2
            // 80 A6 has 2 more, starts as 2, becomes 0x80 and ends as 0x2026.
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            uint32_t cp = extra ? c & (0x3Fu >> extra) : c;
            for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3Fu);
            i += size_t(extra) + 1;
            // Control characters such as line breaks and tabs are left out, so they do not turn up
            // as missing glyphs.
            if (cp >= 0x20 && cp != 0x7F) out.emplace(cp, file);
        }
    } else if (value.is_structured()) {
        for (const auto& item : value)
            CollectStrings(item, file, out);
    }
}

}  // namespace

std::set<uint32_t> BaseCodepoints() {
    std::set<uint32_t> set;
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        set.insert(c);
    set.insert(0x2026);  // … (shortened texts)
    set.insert(0x221E);  // ∞ (the money text of an infinite amount)
    set.insert(kReplacement);
    return set;
}

std::map<uint32_t, fs::path> ContentCodepoints(const fs::path& contentDir) {
    // The walk reports errors through ec instead of throwing. An error ends the loop, and the
    // check behind it turns it into a FontSubsetError.
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) throw FontSubsetError(contentDir.string() + ": not a folder");
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory() && it->path().filename() == "routes") {
            it.disable_recursion_pending();  // input scripts: nothing in them is shown
            continue;
        }
        if (it->path().extension() == ".json" && it->is_regular_file()) files.push_back(it->path());
    }
    if (ec) throw FontSubsetError(contentDir.string() + ": " + ec.message());
    // A folder is listed in no fixed order; sorting makes the file named for a character the same
    // on each run.
    std::sort(files.begin(), files.end());
    std::map<uint32_t, fs::path> codepoints;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw FontSubsetError(file.string() + ": cannot be read");
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception& e) {
            throw FontSubsetError(file.string() + ": " + e.what());
        }
        CollectStrings(json, file, codepoints);
    }
    return codepoints;
}

std::string DescribeCodepoint(uint32_t codepoint) {
    char code[16];
    // Pads to at least four digits, and a longer code keeps all of its own: U+0041, U+1F600.
    std::snprintf(code, sizeof code, "U+%04X", codepoint);
    return std::string(code) + " '" + Utf8(codepoint) + "'";
}

FontSubset SubsetFont(const std::string& font, const std::set<uint32_t>& codepoints) {
    // Comes before stb_truetype, so that a font cut short or without a needed table is refused
    // with a message that says so.
    const FontTables tables(font);
    stbtt_fontinfo info{};
    const auto* data = reinterpret_cast<const unsigned char*>(font.data());
    if (!stbtt_InitFont(&info, data, 0)) throw FontSubsetError("stb_truetype cannot read the font");

    const std::string_view head = tables.Get("head"), maxp = tables.Get("maxp"), loca = tables.Get("loca"),
                           glyf = tables.Get("glyf");
    const int glyphCount = U16(maxp, 4);
    const bool longOffsets = S16(head, 50) != 0;
    // A glyph's bytes run from its own entry in loca to the next one; two equal entries mean an
    // empty glyph. The short form stores half the offset in 16 bits, hence the doubling: an entry
    // of 150 means byte 300.
    auto glyphBytes = [&](int glyph) {
        const size_t a = longOffsets ? U32(loca, 4 * size_t(glyph)) : 2u * U16(loca, 2 * size_t(glyph));
        const size_t b =
            longOffsets ? U32(loca, 4 * size_t(glyph) + 4) : 2u * U16(loca, 2 * size_t(glyph) + 2);
        if (a > b || b > glyf.size())
            throw FontSubsetError("glyph " + std::to_string(glyph) + " lies outside glyf");
        return glyf.substr(a, b - a);
    };

    FontSubset result;
    std::map<uint32_t, int> oldGlyphOf;
    // Glyph 0 stands for characters the font does not have, and it has to stay number 0. It is
    // kept from the start, and being the smallest in an ordered set it gets 0 again below.
    std::set<int> kept = {0};
    for (uint32_t cp : codepoints) {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // stb_truetype gives 0 for a character the font does not map. Such characters are handed
        // back in missing and do not stop the work.
        if (glyph <= 0 || glyph >= glyphCount) {
            result.missing.push_back(cp);
            continue;
        }
        oldGlyphOf[cp] = glyph;
        kept.insert(glyph);
    }
    // The parts of composite glyphs, and theirs.
    std::vector<int> work(kept.begin(), kept.end());
    // Each glyph joins the work once, when insert finds it new, so shared parts are not repeated
    // and glyphs that refer to each other cannot loop. If 50 is kept and is made of 20 and 90, the
    // set grows to 0, 20, 50 and 90.
    while (!work.empty()) {
        const int glyph = work.back();
        work.pop_back();
        const std::string_view bytes = glyphBytes(glyph);
        for (size_t at : ComponentIndexOffsets(bytes)) {
            const int part = U16(bytes, at);
            if (part >= glyphCount)
                throw FontSubsetError("glyph " + std::to_string(glyph) + " uses a glyph beyond the font");
            if (kept.insert(part).second) work.push_back(part);
        }
    }
    // New numbers follow the order of the old ones without gaps: 0, 20, 50 and 90 become 0, 1, 2
    // and 3.
    std::map<int, uint16_t> newGlyph;
    for (int glyph : kept)
        newGlyph.emplace(glyph, static_cast<uint16_t>(newGlyph.size()));
    result.glyphs = static_cast<int>(kept.size());

    std::map<std::string, std::string> out;
    // References into a std::map stay valid while other tables are added to it.
    std::string& newGlyf = out["glyf"];
    std::string& newLoca = out["loca"];
    std::string& hmtx = out["hmtx"];
    // Runs in the order of the new numbers, so the entry written for a glyph in loca and hmtx
    // lands at its new index.
    for (int glyph : kept) {
        Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));
        std::string bytes(glyphBytes(glyph));
        // The parts are still named by their old numbers; each is overwritten in the copy. The
        // search above has kept every part, so at finds it.
        for (size_t at : ComponentIndexOffsets(bytes))
            Set16(bytes, at, newGlyph.at(U16(bytes, at)));
        newGlyf += bytes;
        newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        Put16(hmtx, static_cast<uint32_t>(advance));
        Put16(hmtx, static_cast<uint32_t>(bearing) & 0xFFFF);
    }
    // One entry more than there are glyphs, as the last glyph's end is read from it.
    Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));

    std::string& newHead = out["head"] = std::string(head);
    Set32(newHead, 8, 0);   // the whole file's checksum goes here last
    Set16(newHead, 50, 1);  // long offsets in loca
    std::string& hhea = out["hhea"] = std::string(tables.Get("hhea"));
    // Tells readers that every glyph has an advance of its own in hmtx, as the loop above wrote
    // them. The source's count would no longer fit the shorter table.
    Set16(hhea, 34, static_cast<uint32_t>(kept.size()));
    std::string& newMaxp = out["maxp"] = std::string(maxp);
    Set16(newMaxp, 4, static_cast<uint32_t>(kept.size()));

    std::map<uint32_t, uint16_t> cmap;
    for (const auto& [cp, glyph] : oldGlyphOf)
        cmap[cp] = newGlyph.at(glyph);
    out["cmap"] = MakeCmap(cmap);

    // Kerning as the face gives it (from its positioning table where it has one), between the glyphs of the
    // characters kept.
    std::set<int> shown;
    // Only glyphs that a character maps to are tried for kerning; parts kept for composites and
    // glyph 0 are left out. A set, because two characters may share a glyph.
    for (const auto& [cp, glyph] : oldGlyphOf)
        shown.insert(glyph);
    std::vector<std::array<int, 3>> pairs;
    // Tries each ordered pair, since left and right are not interchangeable; 100 glyphs make 10000
    // lookups. They use the old numbers, as info still reads the source font, and the pairs are
    // stored with the new ones.
    for (int left : shown)
        for (int right : shown)
            if (const int k = stbtt_GetGlyphKernAdvance(&info, left, right); k != 0)
                pairs.push_back({newGlyph.at(left), newGlyph.at(right), k});
    std::sort(pairs.begin(), pairs.end());
    if (!pairs.empty()) out["kern"] = MakeKern(pairs);

    // Glyph names are dropped (post format 3); the face's names and its OS/2 metrics stay as they are.
    if (tables.Has("post") && tables.Get("post").size() >= 32) {
        // The first 32 bytes are the header that all versions of post share; the names after it go
        // by the old glyph numbers.
        std::string post(tables.Get("post").substr(0, 32));
        Set32(post, 0, 0x00030000);
        out["post"] = post;
    }
    // Copied when the font has them. Tables that are not put into out by name, such as GPOS, do
    // not reach the new font, so their old glyph numbers cannot linger there.
    for (const char* tag : {"name", "OS/2"})
        if (tables.Has(tag)) out[tag] = std::string(tables.Get(tag));

    result.bytes = WriteFont(std::move(out));
    return result;
}

}  // namespace haul::tools
