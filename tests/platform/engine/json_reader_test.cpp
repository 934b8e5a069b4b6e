/*
 * Parses texts on both sides of a limit and checks where the parser stops and what its
 * ContentError says. Refusal turns a parse into a string, empty when the text was accepted, so
 * that one table can hold both outcomes. The streaming test passes a callback that receives the
 * elements of one named array, while the returned document keeps that array empty. The last test
 * checks that a message stays short however long the offending token is.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/content_error.h"
#include "platform/engine/files/json_reader.h"

namespace haul::test {
namespace {

using engine::JsonLimits;

// Catches ContentError alone: an exception of another type escapes and fails the calling test.
std::string Refusal(const std::string& text, const JsonLimits& limits) {
    try {
        engine::ParseJson(text, "f.json", limits);
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.File(), "f.json");
        return e.Message();
    }
    return "";
}

TEST(JsonReaderTest, ALimitIsRefusedAtTheValueThatPassesItBeforeTheRestIsRead) {
    // Each text goes one past a limit and then breaks: the refusal names the limit, not the syntax error
    // behind it, so the parse stopped where the limit was passed.
    const struct {
        const char* name;
        JsonLimits limits;
        // `within` sits exactly at the limit and `past` goes one beyond. The text [1, {"a": 2},
        // [3]] holds six values: the outer array, 1, the object, 2, the inner array and 3. Keys do
        // not count, so the 4 that follows is the seventh. Under the key given twice, the lengths
        // 1 and 3 are counted apart, since their sum of 4 would be refused.
        std::string within, past;
        const char* refusal;
    } cases[] = {
        {"depth", {.maxDepth = 4}, "[[[[]]]]", "[[[[[ broken", "nested more than 4 levels deep"},
        {"values",
         {.maxValues = 6},
         R"([1, {"a": 2}, [3]])",
         R"([1, {"a": 2}, [3], 4 broken)",
         "holds more than 6 values"},
        {"array length",
         {.maxArrayLength = 3},
         R"({"a": [1, 2, 3], "b": {"c": [1]}})",
         R"({"a": [1, 2, 3, 4 broken)",
         "the array \"a\" holds more than 3 elements"},
        {"array length under a key given twice (the last one stands)",
         {.maxArrayLength = 3},
         R"({"a": [9], "a": [1, 2, 3]})",
         R"({"a": [9], "a": [1, 2, 3, 4 broken)",
         "the array \"a\" holds more than 3 elements"},
        {"array length at the top",
         {.maxArrayLength = 3},
         "[1, 2, 3]",
         "[1, 2, 3, 4 broken",
         "an array holds more than 3 elements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.within, c.limits), "");
        EXPECT_EQ(Refusal(c.past, c.limits), c.refusal);
    }
    // This text is well formed, so its 300 levels against the default of 256 are the one reason to
    // refuse it.
    EXPECT_NE(
        Refusal(std::string(300, '[') + std::string(300, ']'), JsonLimits{}).find("more than 256 levels"),
        std::string::npos);
}

TEST(JsonReaderTest, AStreamedArrayHandsOverEachElementInOrderAndKeepsNone) {
    std::vector<std::string> seen;
    const nlohmann::json doc =
        engine::ParseJson(R"({"name": "s", "events": [{"frame": 1}, 2, [3], {"frame": [4]}], "other": [5]})",
                          "s.json", JsonLimits{}, "events", [&](nlohmann::json& element, size_t index) {
                              seen.push_back(std::to_string(index) + ":" + element.dump());
                          });
    // The index counts the elements of "events" alone, and the nested arrays [3] and [4] arrive
    // whole inside their elements instead of being streamed.
    EXPECT_EQ(seen, (std::vector<std::string>{"0:{\"frame\":1}", "1:2", "2:[3]", "3:{\"frame\":[4]}"}));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"name": "s", "events": [], "other": [5]})"));

    // The limit still holds for a streamed array, though it keeps nothing: it counts what was handed over.
    size_t handed = 0;
    try {
        engine::ParseJson(R"({"events": [1, 2, 3, 4, 5 broken)", "s.json", JsonLimits{.maxArrayLength = 3},
                          "events", [&](nlohmann::json&, size_t) { ++handed; });
        ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.Message(), "the array \"events\" holds more than 3 elements");
    }
    // The fourth element is refused before the callback sees it, so the count stops exactly at the
    // limit.
    EXPECT_EQ(handed, 3u);
}

TEST(JsonReaderTest, ASyntaxErrorQuotesAFewDozenBytesOfWhatItStoppedAt) {
    // The long rows hold over a million bytes each, so a message quoting the whole token would
    // break the bound of 300. The last row passes its length, 7, because a std::string built from
    // the bare literal would end at the NUL.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a long text with a control character", "{\"a\": \"" + std::string(1 << 20, 'x') + "\x01\"}"},
        {"a long number no double holds", "[1" + std::string(1 << 20, '0') + "]"},
        {"a NUL in a literal", std::string("[tr\0ue]", 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = Refusal(c.text, JsonLimits{});
        EXPECT_NE(refusal.find("unreadable JSON"), std::string::npos) << refusal;
        EXPECT_LT(refusal.size(), 300u) << refusal;
        EXPECT_EQ(refusal.find('\0'), std::string::npos);
    }
}

}  // namespace
}  // namespace haul::test
