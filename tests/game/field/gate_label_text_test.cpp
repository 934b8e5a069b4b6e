/*
 * Checks that a gate's kind and value become its label through the formats in the test content's
 * string table.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/field/multiplier.h"
#include "platform/engine/resources/strings.h"

namespace haul::test {
namespace {

using game::MultiplierType;

TEST(GateLabelTextTest, EachKindOfGateReadsItsOwnFormatOfTheStrings) {
    engine::Strings strings;
    strings.Load(std::string(HAUL_TEST_CONTENT_DIR) + "/strings.json");
    // The minus is U+2212, not the ASCII hyphen, and the division sign is U+00F7; the strings file
    // must hold those very characters.
    const struct {
        MultiplierType type;
        int value;
        const char* expected;
    } cases[] = {
        {MultiplierType::Multiply, 3, "x3"},
        {MultiplierType::Add, 12, "+12"},
        {MultiplierType::Subtract, 2, "\u22122"},
        {MultiplierType::Divide, 2, "\u00f72"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(game::GateLabelText(strings, c.type, c.value), c.expected);
    }
}

}  // namespace
}  // namespace haul::test
