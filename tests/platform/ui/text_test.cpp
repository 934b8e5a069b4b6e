/*
 * Checks text measuring, line breaking and glyph placement against the metrics of the loaded
 * faces, and UTF-8 decoding on its own. The fixture opens a regular and a bold face without an
 * engine or a scene. Expected sizes come mostly from the same Font that MeasureText uses, so they
 * do not depend on exact glyph widths. The decoding test uses no fixture and runs even where the
 * fonts are not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/components/font.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace haul::test {
namespace {

using engine::Font;
using engine::PlacedGlyph;
using engine::TextAnchor;
using engine::Vec2;

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        _regular = _fonts.Default(false);
        _bold = _fonts.Default(true);
        // A skip in SetUp also keeps the test body from running, so the tests use both pointers
        // without checking them.
        if (!_regular || !_bold) GTEST_SKIP() << "DejaVu fonts are not installed (fonts-dejavu-core)";
    }
    // Declared before _fonts, which takes it in its constructor: members are built in this order
    // and destroyed in reverse.
    engine::Log _fontLog;
    engine::Fonts _fonts{engine::DefaultContentDir(), _fontLog};
    Font* _regular = nullptr;
    Font* _bold = nullptr;
};

TEST_F(TextTest, MeasuresLinesFromTheFaceMetrics) {
    const float size = 40;
    const float line = _regular->LineHeight(size);
    EXPECT_GT(line, size * 0.99f);
    EXPECT_LT(line, size * 1.3f);

    const Vec2 one = ui::MeasureText(_fonts, "a", size, false);
    EXPECT_FLOAT_EQ(one.x, _regular->Advance('a', size));
    EXPECT_FLOAT_EQ(one.y, line);
    // Without kerning between them, widths add up.
    EXPECT_NEAR(ui::MeasureText(_fonts, "aaaa", size, false).x, 4 * one.x, 1e-3f);
    // Widths scale with the size.
    EXPECT_NEAR(ui::MeasureText(_fonts, "Haul x3", 2 * size, false).x,
                2 * ui::MeasureText(_fonts, "Haul x3", size, false).x, 1e-2f);
    EXPECT_GT(ui::MeasureText(_fonts, "x3", size, true).x, ui::MeasureText(_fonts, "x3", size, false).x);
    // Empty text has no width but still takes the height of one line.
    EXPECT_EQ(ui::MeasureText(_fonts, "", size, false), Vec2(0, line));

    const Vec2 two = ui::MeasureText(_fonts, "short\nmuch longer line", size, false);
    EXPECT_FLOAT_EQ(two.y, 2 * line);
    EXPECT_FLOAT_EQ(two.x, ui::MeasureText(_fonts, "much longer line", size, false).x);
}

TEST_F(TextTest, WrapsAtSpacesToTheWidth) {
    const float size = 30;
    // The wrap widths derive from this measurement: one unit more leaves "one two" together and
    // moves "three" down, while half of it gives each word its own line. Width 0 turns wrapping
    // off, and at width 1 words overflow instead of being split.
    const float twoWords = ui::MeasureText(_fonts, "one two", size, false).x;
    const struct {
        const char* name;
        float width;
        size_t lines;
    } cases[] = {
        {"no wrap", 0, 1},
        {"wide enough", 10000, 1},
        {"two words fit", twoWords + 1, 2},
        {"one word a line", twoWords * 0.5f, 3},
        {"narrower than a word", 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_regular->BreakLines("one two three", size, c.width).size(), c.lines);
        EXPECT_FLOAT_EQ(ui::MeasureText(_fonts, "one two three", size, false, c.width).y,
                        static_cast<float>(c.lines) * _regular->LineHeight(size));
    }
}

TEST_F(TextTest, LayoutAlignsTheGlyphsInTheBox) {
    const Vec2 box(400, 200);
    auto bounds = [&](TextAnchor anchor) {
        std::vector<PlacedGlyph> glyphs;
        _bold->Layout("x3", engine::TextStyle{60, anchor, false, 1}, box, glyphs);
        EXPECT_EQ(glyphs.size(), 2u);
        // The corners start inverted, so the first glyph sets both and later ones only widen the
        // box.
        Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& g : glyphs) {
            lo = glm::min(lo, g.min);
            hi = glm::max(hi, g.max);
            EXPECT_LT(g.uvMin.x, g.uvMax.x);
            EXPECT_LT(g.uvMin.y, g.uvMax.y);
        }
        return std::pair{lo, hi};
    };
    // Baked glyphs carry a distance margin, so ink boxes are a few units wider than the letters.
    const float margin = Font::kPadding * 60 / Font::kBakeSize + 2;
    auto [clo, chi] = bounds(TextAnchor::MiddleCenter);
    EXPECT_NEAR((clo.x + chi.x) * 0.5f, box.x * 0.5f, margin);
    EXPECT_NEAR((clo.y + chi.y) * 0.5f, box.y * 0.5f, 12);
    // Y grows upwards here: an upper anchor brings the top of the ink near 200, a lower one its
    // bottom near 0.
    auto [llo, lhi] = bounds(TextAnchor::UpperLeft);
    EXPECT_NEAR(llo.x, 0, margin);
    EXPECT_GT(lhi.y, box.y - 20);
    EXPECT_LE(lhi.y, box.y + margin);
    auto [rlo, rhi] = bounds(TextAnchor::LowerRight);
    EXPECT_NEAR(rhi.x, box.x, margin);
    EXPECT_LT(rlo.y, 20);
    EXPECT_GT(_bold->Atlas()->Version(), 1u);
}

TEST(Utf8Test, DecodesCodePointsAndReplacesBrokenBytes) {
    const struct {
        const char* name;
        std::string text;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"ascii", "x3", {'x', '3'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xC3\x97\xE2\x82\xAC", {0xD7, 0x20AC}},
        {"cut short", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
        {"stray continuation", "\x80z", {0xFFFD, 'z'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> got;
        // NextCodepoint moves i forward itself. It has to consume at least one byte even of broken
        // input, or this loop would not end. In "cut short" the two leftover bytes give one U+FFFD
        // each.
        for (size_t i = 0; i < c.text.size();)
            got.push_back(engine::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints);
    }
}

}  // namespace
}  // namespace haul::test
