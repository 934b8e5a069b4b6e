/*
 * Checks that SanitizeUtf8 replaces each broken piece of a text with U+FFFD and keeps the rest,
 * and that IsValidUtf8 accepts exactly those inputs that need no change.
 */
#include "framework/persistence/utf8.h"

#include <gtest/gtest.h>

namespace haul::framework {
namespace {

// A macro, so that it joins with neighbouring string literals. As a literal of its own it also
// keeps a following letter such as "b" out of the last hex escape.
#define R "\xEF\xBF\xBD"  // U+FFFD

// A cut-off character counts as one piece, up to the byte that cannot continue it. In the mixed
// case F1 80 80, E1 80 and C2 give one replacement each before "b", while the stray bytes 80 and
// BF before "d" give two.
TEST(Utf8Test, EachMaximalInvalidSubsequenceBecomesOneReplacement) {
    const struct {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"ascii", "abc", "abc"},
        {"two, three and four byte characters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"lone continuation byte", "\x80", R},
        {"overlong two-byte lead", "\xC0\xAF", R R},
        {"overlong three-byte form", "\xE0\x80\x80", R R R},
        {"surrogate", "\xED\xA0\x80", R R R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R R R R},
        {"lead bytes that never start a character", "\xF5\xFF", R R},
        {"truncated at the end", "x\xE2\x82", "x" R},
        {"truncated before ascii", "\xE2\x82x", R "x"},
        {"truncated four-byte at the end", "\xF0\x9F\x98", R},
        {"between ascii after a long ascii run", "abcdefghijk\xFFz", "abcdefghijk" R "z"},
        {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a" R R R "b" R "c" R R "d"},
        {"embedded zero is valid", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, SanitizeUtf8(c.input));
        EXPECT_EQ(c.input == c.expected, IsValidUtf8(c.input));
        EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(c.input)));
    }
}

#undef R

}  // namespace
}  // namespace haul::framework
