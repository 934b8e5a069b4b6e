/*
 * Checks how Strings looks up texts by key, fills their {name} fields and loads them from a JSON
 * file. The first test needs no file, as Fill and FieldsOf work on the text they are given. The
 * others share a fixture that rewrites one temporary file and loads it into the same Strings
 * object, while a capture on the log counts the warnings.
 */
#include "platform/engine/resources/strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::Strings;

TEST(StringsTest, FillReplacesTheFieldsItIsGivenAndLeavesTheRest) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"one field", "LEVEL {n}", "LEVEL 7"},
        {"a field twice and another", "{n} of {total}, {n}", "7 of 10, 7"},
        {"a field with no value stays", "x{count}", "x{count}"},
        {"doubled braces are literal", "{{n}} is {n}", "{n} is 7"},
        {"an empty field is not one", "{}", "{}"},
        {"an unclosed brace is text", "7 {n", "7 {n"},
        {"a lone closing brace is text", "n} {n}", "n} 7"},
        {"multibyte text around a field", "\u2212{n}", "\u22127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Strings::Fill(c.text, {{"n", "7"}, {"total", "10"}}), c.expected);
    }
    // FieldsOf has to read braces the way Fill does: the escaped {{x}} and the empty {} name no
    // field.
    EXPECT_EQ(Strings::FieldsOf("{n} of {total}, {{x}} {}"), (std::set<std::string>{"n", "total"}));
}

// Member order matters: _file is built from _dir, and _capture and _strings are given _log, so
// each comes after what it uses and is destroyed before it. gtest makes a new fixture for each
// test, so the warning counts start from zero.
class StringsFileTest : public ::testing::Test {
protected:
    StringsFileTest() { _log.SetStderrEnabled(false); }
    void Write(const std::string& text) { WriteFile(_file, text); }
    TempDir _dir;
    std::filesystem::path _file = _dir / "strings.json";
    engine::Log _log;
    engine::LogCapture _capture{_log};
    Strings _strings{&_log};
};

TEST_F(StringsFileTest, KeysReadTheirTextsAndAMissingKeyShowsItselfWithOneWarning) {
    EXPECT_EQ(_strings.Get("start.tap"), "start.tap") << "nothing loaded: keys read as themselves";
    EXPECT_EQ(_capture.Count(engine::LogLevel::Warning), 0u);
    Write(R"({"language": "fr", "strings": {"start.tap": "TOUCHEZ", "level.caption": "NIVEAU {n}"}})");
    _strings.Load(_file);
    EXPECT_EQ(_strings.Language(), "fr");
    EXPECT_EQ(_strings.Get("start.tap"), "TOUCHEZ");
    EXPECT_EQ(_strings.Format("level.caption", {{"n", "3"}}), "NIVEAU 3");
    EXPECT_EQ(_strings.Get("result.next"), "result.next");
    // Asked a second time on purpose: the count below stays at 1 because the warning belongs to
    // the key and not to the call.
    EXPECT_EQ(_strings.Get("result.next"), "result.next");
    EXPECT_EQ(_capture.Count(engine::LogLevel::Warning), 1u) << "one warning a missing key";
    EXPECT_TRUE(_capture.Contains(engine::LogLevel::Warning, "\"result.next\""));
}

TEST_F(StringsFileTest, ABrokenFileIsAContentErrorNamingItAndWhatWasLoadedStays) {
    // This good file sets the text that must survive each failed load below. It has no "language",
    // which a strings file may leave out.
    Write(R"({"strings": {"start.tap": "TAP TO START"}})");
    _strings.Load(_file);
    const struct {
        const char* name;
        const char* text;
        const char* problem;
    } cases[] = {
        {"not JSON", "{\"strings\": ", "strings.json"},
        {"no strings object", R"({"texts": {}})", "a strings file is"},
        {"a text that is not a string", R"({"strings": {"a": 3}})", "the text of \"a\" is not a string"},
        {"an empty key", R"({"strings": {"": "x"}})", "a text needs a key"},
        {"a language that is no tag", R"({"language": 5, "strings": {}})", "\"language\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.text);
        try {
            _strings.Load(_file);
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("strings.json"), std::string::npos) << message;
            // For the "not JSON" row the expected piece is the file name itself, so this repeats
            // the check above; the other rows look for their own reason.
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
        // A missing key reads as itself, so a load that dropped the old texts would give
        // "start.tap" here. The language row can show this too, because its empty "strings" object
        // is valid and could have replaced them.
        EXPECT_EQ(_strings.Get("start.tap"), "TAP TO START");
    }
}

}  // namespace
}  // namespace haul::test
