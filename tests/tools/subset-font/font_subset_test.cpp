// The browser build's cut-down fonts: a kept character draws, advances and kerns as in the whole face, the
// rest are gone, and every text the game shows (its content's and its code's) has its glyph in the fonts the
// build makes from the content.

#include "tools/subset-font/font_subset.h"

#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "framework/utils/string_utils.h"
#include "platform/engine/components/font.h"
#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;
using tools::FontSubsetError;

// Where the fonts-dejavu-core package puts its faces. Tests that need a real face skip themselves
// when it is absent.
const fs::path kFontDir = "/usr/share/fonts/truetype/dejavu";
const char* const kFaces[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// Binary mode keeps the font's bytes as they are. A file that cannot be opened gives an empty
// string and no error, so callers check that it exists or that the result is usable.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An output stream does not create directories, so they are made first. The temporary stream
// closes at the end of its statement, and the file can be read straight afterwards.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A font's bytes with stb_truetype's view of them.
struct Face {
    // stb_truetype does not copy the font: info points into bytes. The text is therefore moved
    // into the member before InitFont sees it, and a Face should be built in place, not copied or
    // moved, or info would still point at the other object's buffer.
    explicit Face(std::string data) : bytes(std::move(data)) {
        ok = stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(bytes.data()), 0) != 0;
    }
    // Glyph 0 is the one a font keeps for missing characters, so the tests read 0 as "not in this
    // font".
    int Glyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&info, static_cast<int>(cp)); }
    std::string bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// The library allocates the vertices and the caller must free them, so they are copied out first.
// A character that draws nothing, such as the space, has no vertices and gives an empty list.
std::vector<stbtt_vertex> Outline(const Face& face, uint32_t cp) {
    stbtt_vertex* vertices = nullptr;
    const int n = stbtt_GetCodepointShape(&face.info, static_cast<int>(cp), &vertices);
    std::vector<stbtt_vertex> out(vertices, vertices + n);
    stbtt_FreeShape(&face.info, vertices);
    return out;
}

std::set<uint32_t> Utf8Codepoints(const std::string& text) {
    std::set<uint32_t> out;
    // The loop has no step of its own because NextCodepoint moves i past the character it reads.
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = engine::NextCodepoint(text, i);
        // Control characters such as the line break are not drawn and need no glyph.
        if (cp >= 0x20) out.insert(cp);
    }
    return out;
}

class SubsetFontTest : public ::testing::TestWithParam<const char*> {
protected:
    // A skip or a failed assertion here keeps the test's body from running, so the bodies may use
    // whole without checking it.
    void SetUp() override {
        if (!fs::exists(kFontDir / GetParam())) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        whole = std::make_unique<Face>(ReadFile(kFontDir / GetParam()));
        ASSERT_TRUE(whole->ok);
    }
    std::unique_ptr<Face> whole;
};

// Both fonts are read through the same library and compared in unscaled font units, so the numbers
// must be equal and not merely close.
TEST_P(SubsetFontTest, KeptCharactersDrawAdvanceAndKernAsInTheWholeFace) {
    std::set<uint32_t> wanted = tools::BaseCodepoints();
    // Accented letters are composite glyphs in this face: their parts come along, renumbered.
    for (uint32_t cp : Utf8Codepoints("éÅñ×—"))
        wanted.insert(cp);
    const tools::FontSubset subset = tools::SubsetFont(whole->bytes, wanted);
    EXPECT_TRUE(subset.missing.empty());
    const Face cut(subset.bytes);
    ASSERT_TRUE(cut.ok);
    for (uint32_t cp : wanted) {
        SCOPED_TRACE(tools::DescribeCodepoint(cp));
        ASSERT_NE(cut.Glyph(cp), 0);
        // a is the advance and b the left side bearing, with 0 for the whole face and 1 for the
        // cut one.
        int a0, b0, a1, b1;
        stbtt_GetCodepointHMetrics(&whole->info, static_cast<int>(cp), &a0, &b0);
        stbtt_GetCodepointHMetrics(&cut.info, static_cast<int>(cp), &a1, &b1);
        EXPECT_EQ(a1, a0);
        EXPECT_EQ(b1, b0);
        const auto before = Outline(*whole, cp), after = Outline(cut, cp);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].type, before[i].type);
            EXPECT_EQ(after[i].x, before[i].x);
            EXPECT_EQ(after[i].y, before[i].y);
            EXPECT_EQ(after[i].cx, before[i].cx);
            EXPECT_EQ(after[i].cy, before[i].cy);
        }
    }
    int kerned = 0;
    // Kerning depends on the order, "AV" being another pair than "VA", so both loops run over the
    // full set.
    for (uint32_t left : wanted) {
        for (uint32_t right : wanted) {
            const int k =
                stbtt_GetCodepointKernAdvance(&whole->info, static_cast<int>(left), static_cast<int>(right));
            // Counts the pairs with any kerning. Were there none, the comparison would hold even
            // for a font that had lost its kerning table.
            kerned += k != 0;
            ASSERT_EQ(
                stbtt_GetCodepointKernAdvance(&cut.info, static_cast<int>(left), static_cast<int>(right)), k)
                << tools::DescribeCodepoint(left) << " " << tools::DescribeCodepoint(right);
        }
    }
    EXPECT_GT(kerned, 0) << "the face kerns some of these pairs";
}

// Two of the characters asked for are not in the face. They must be reported as missing without
// stopping the rest from being cut.
TEST_P(SubsetFontTest, LeavesOutWhatWasNotAskedForAndNamesWhatTheFaceLacks) {
    // Some face characters beyond the basic plane, for the wide character map.
    uint32_t wide = 0;
    // Takes the first character the face has in plane 1. If there is none, wide stays 0 and the
    // checks that need it are left out.
    for (uint32_t cp = 0x10000; cp < 0x20000 && !wide; ++cp)
        if (whole->Glyph(cp) != 0) wide = cp;
    std::set<uint32_t> wanted = {'A', 'b', 0x4E2D /* 中 */, 0x10FFFD /* private use, plane 16 */};
    if (wide) wanted.insert(wide);
    const tools::FontSubset subset = tools::SubsetFont(whole->bytes, wanted);
    // Compared as a list, so the order counts as well: ascending, as in the set that asked for
    // them.
    EXPECT_EQ(subset.missing, (std::vector<uint32_t>{0x4E2D, 0x10FFFD}));
    const Face cut(subset.bytes);
    ASSERT_TRUE(cut.ok);
    EXPECT_NE(cut.Glyph('A'), 0);
    EXPECT_NE(cut.Glyph('b'), 0);
    if (wide) {
        EXPECT_NE(cut.Glyph(wide), 0) << tools::DescribeCodepoint(wide);
    }
    // The other case of the two letters kept, and one Greek letter: a cut that took whole ranges
    // around the wanted characters would fail here.
    for (uint32_t cp : {uint32_t('B'), uint32_t('a'), uint32_t(0x03A9) /* Ω, in the face */})
        EXPECT_EQ(cut.Glyph(cp), 0) << tools::DescribeCodepoint(cp);
    // A handful of glyphs must take less than a tenth of the face, which shows that the data of
    // the others is gone and not just their mapping.
    EXPECT_LT(subset.bytes.size(), whole->bytes.size() / 10);
}

INSTANTIATE_TEST_SUITE_P(DejaVu, SubsetFontTest, ::testing::ValuesIn(kFaces));

TEST(SubsetFontErrorsTest, RefusesWhatIsNotATrueTypeFont) {
    // The stand-by of 64 zero bytes lets this test run without the package, since a piece of it
    // must be refused as well.
    const std::string real =
        fs::exists(kFontDir / kFaces[0]) ? ReadFile(kFontDir / kFaces[0]) : std::string(64, '\0');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"outlines of another kind", std::string("OTTO") + std::string(60, '\0')},
        {"a table directory running past the end", real.substr(0, 40)},
        {"text", "this is not a font at all, just words"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(tools::SubsetFont(c.bytes, {'A'}), FontSubsetError) << c.name;
}

// "é" stands in both files and is credited to a.json, the first; "ö" is only in b.json. The "Ω"
// occurs nowhere but in the route file, so its absence shows that the file was passed over.
TEST(ContentCodepointsTest, NamesTheFirstFileThatUsesEachCharacterAndSkipsInputScripts) {
    TempDir dir;
    WriteFile(dir / "content/scenes/a.json",
              R"({"objects": [{"components": [{"type": "Text", "Text": "Café ×2\nnext"}]}]})");
    WriteFile(dir / "content/strings/b.json", R"({"win": "Schön gewonnen", "tab": "é"})");
    WriteFile(dir / "content/routes/level1-win.json", R"({"events": [], "note": "Ω"})");
    const auto used = tools::ContentCodepoints(dir / "content");
    ASSERT_TRUE(used.count(0xE9));
    EXPECT_EQ(used.at(0xE9).filename(), "a.json");
    EXPECT_EQ(used.at(0xD7).filename(), "a.json");
    EXPECT_EQ(used.at(0xF6).filename(), "b.json");
    EXPECT_FALSE(used.count(0x03A9)) << "input scripts show nothing";
    // The raw string leaves the \n to the JSON parser, which turns it into a real line break; that
    // must not count as a character to draw.
    EXPECT_FALSE(used.count('\n'));

    // Written last, because from here on reading this directory fails.
    WriteFile(dir / "content/scenes/broken.json", R"({"objects": [)");
    try {
        tools::ContentCodepoints(dir / "content");
        ADD_FAILURE() << "a broken file is named";
    } catch (const FontSubsetError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
    }
}

// What the browser build ships: every character the content writes and every text the code makes has a glyph
// in both faces, cut as the build cuts them.
TEST(PageFontsTest, EveryTextTheGameShowsHasItsGlyph) {
    if (!fs::exists(kFontDir / kFaces[0])) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const auto used = tools::ContentCodepoints(HAUL_TEST_CONTENT_DIR);
    std::set<uint32_t> wanted = tools::BaseCodepoints();
    for (const auto& [cp, file] : used)
        wanted.insert(cp);
    // Texts made in code do not appear in the content files, so ContentCodepoints cannot find
    // their characters. Samples of them are listed here by hand, and a new kind of text needs its
    // own entry.
    std::vector<std::string> made = {
        "LEVEL 10",
        "Level 10",
        engine::Engine::kNotSavingNotice,
        "paused",
    };
    // The int amounts reach both ends of the type; INT_MIN matters because its magnitude does not
    // fit in an int.
    for (int amount : {0, 22, -5, 999, 12345, -12345, 1234567, 1250000000, INT_MAX, INT_MIN})
        made.push_back(framework::StringUtils::ToKMB(amount));
    // Typed as float to reach the formatting of fractions and very large amounts. The infinities
    // and NaN are included because whatever text they give must be drawable too.
    for (float amount : {999.7f, 5e11f, 1e36f, -1e36f, std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        made.push_back(framework::StringUtils::ToKMB(amount));
    for (const char* name : kFaces) {
        // The subset is a temporary, but Face keeps its own copy of the bytes, so cut stays usable
        // after this statement.
        const Face cut(tools::SubsetFont(ReadFile(kFontDir / name), wanted).bytes);
        ASSERT_TRUE(cut.ok) << name;
        for (const auto& [cp, file] : used)
            EXPECT_NE(cut.Glyph(cp), 0) << name << ": " << file << " uses " << tools::DescribeCodepoint(cp);
        for (const std::string& text : made)
            for (uint32_t cp : Utf8Codepoints(text))
                EXPECT_NE(cut.Glyph(cp), 0)
                    << name << ": \"" << text << "\" needs " << tools::DescribeCodepoint(cp);
    }
}

}  // namespace
}  // namespace haul::test
