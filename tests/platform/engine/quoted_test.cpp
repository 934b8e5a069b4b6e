/*
 * Checks how Quoted turns arbitrary bytes into a printable, quoted text of limited length,
 * comparing the exact result for each entry of a table.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/quoted.h"

namespace haul::test {
namespace {

// The limit counts bytes of the text and does not split a character: "abc" plus a two-byte
// character is 5 bytes, so a limit of 4 keeps "abc" and the total is appended.
TEST(QuotedTest, AQuoteHoldsNoRawByteAndAtMostItsShare) {
    const struct {
        const char* name;
        std::string text;
        size_t max;
        std::string quoted;
    } cases[] = {
        {"plain", "level1.json", 40, "\"level1.json\""},
        {"a NUL", std::string("level\0.json", 11), 40, "\"level\\u0000.json\""},
        {"an escape sequence", "\x1b[2Jx", 40, "\"\\u001b[2Jx\""},
        {"quotes and backslashes", "a\"b\\c", 40, "\"a\\\"b\\\\c\""},
        {"a byte that is no UTF-8",
         "a\xff"
         "b",
         40, "\"a\\xffb\""},
        {"half a character", "a\xc3", 40, "\"a\\xc3\""},
        {"whole characters", "gr\xc3\xbc\xc3\x9f", 40, "\"gr\xc3\xbc\xc3\x9f\""},
        {"cut short", std::string(100, 'x'), 4, "\"xxxx\"... (100 bytes)"},
        {"cut before a character that does not fit", "abc\xc3\xbc", 4, "\"abc\"... (5 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Quoted(c.text, c.max), c.quoted);
    }
}

}  // namespace
}  // namespace haul::test
