/*
 * Feeds small input scripts to ScriptedInput and checks which of them its bounds let through. Two
 * helpers build the script text, which goes through FromText and, where it parses as JSON, through
 * FromJson with the same bounds, so both ways in have to agree. A refusal is a ContentError whose
 * message must hold the expected piece. The last test reads from disk, where a path that is not a
 * regular file gives a FileError.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/engine/core/content_error.h"
#include "platform/engine/files/file_reader.h"
#include "platform/engine/input/scripted_input.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::ScriptBounds;
using engine::ScriptedInput;

// Leaves the array and the object open, so the caller ends the text: "]}" makes a whole script,
// while ", broken" shows how far the reader gets. `frame` is text and not a number so that a row
// can hold 18446744073709551615, the largest unsigned 64-bit value, exactly as written.
std::string Events(int count, const std::string& frame = "1") {
    std::string text = "{\"events\": [";
    for (int i = 0; i < count; ++i)
        text += std::string(i ? ", " : "") + "{\"frame\": " + frame +
                ", \"pointer\": \"move\", \"x\": 1, \"y\": 2}";
    return text;
}

// A script of one event at `seconds`.
std::string TimedEvent(const std::string& seconds) {
    return "{\"events\": [{\"t\": " + seconds + ", \"pointer\": \"move\", \"x\": 1, \"y\": 2}";
}

TEST(ScriptBoundsTest, AnEventPastTheRunOrPastTheCountIsRefusedWhenTheScriptIsRead) {
    // A frame equal to lastFrame is still read. For times, 599 frame times of 1/60 s come to
    // 9.98333 s, so 9.9833 is read and 10 is refused; at 0.1 s a frame the limit moves to 59.9 s.
    const struct {
        const char* name;
        std::string text;
        ScriptBounds bounds;
        const char* refusal;  // empty: read
    } cases[] = {
        {"the last frame", Events(1, "600") + "]}", {.lastFrame = 600}, ""},
        {"a frame past the run",
         Events(1, "601") + "]}",
         {.lastFrame = 600},
         "event 0: frame 601 is past the run's last frame, 600"},
        {"frame 10^11",
         Events(1, "100000000000") + "]}",
         {},
         "event 0: frame 100000000000 is past the run's last frame, 4294967296"},
        {"the largest frame JSON holds",
         Events(1, "18446744073709551615") + "]}",
         {},
         "event 0: frame 18446744073709551615 is past"},
        // In seconds: the run's last frame comes (lastFrame - 1) frame times after its first.
        {"the last frame's time", TimedEvent("9.9833") + "]}", {.lastFrame = 600}, ""},
        {"a time past the run",
         TimedEvent("10") + "]}",
         {.lastFrame = 600},
         "event 0: t 10.000000 is past the run's last frame, at 9.983333 s"},
        {"the last frame's time at ten frames a second",
         TimedEvent("59.9") + "]}",
         {.lastFrame = 600, .frameTime = 0.1},
         ""},
        {"a time past the run at ten frames a second",
         TimedEvent("60") + "]}",
         {.lastFrame = 600, .frameTime = 0.1},
         "event 0: t 60.000000 is past the run's last frame, at 59.900000 s"},
        {"10^300 seconds", TimedEvent("1e300") + "]}", {}, "event 0: \"t\" must be a number of seconds"},
        {"10^11 seconds", TimedEvent("1e11") + "]}", {}, "is past the run's last frame"},
        {"as many events as allowed", Events(3) + "]}", {.maxEvents = 3}, ""},
        // Refused at the fourth event, before the broken rest is read.
        {"one event too many",
         Events(4) + ", broken",
         {.maxEvents = 3},
         "the array \"events\" holds more than 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const ScriptedInput script = ScriptedInput::FromText(c.text, "s.json", c.bounds);
            EXPECT_STREQ(c.refusal, "");
            EXPECT_FALSE(script.IsOver(0, -1)) << "the events are kept";
        } catch (const engine::ContentError& e) {
            // Searching for an empty string succeeds at position 0, so a row that should have been
            // read gets past this check; the next one is what fails it.
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            EXPECT_NE(std::string(c.refusal), "") << e.what();
        }
        // With exceptions turned off, text that is not JSON comes back as a discarded value. The
        // row ending in ", broken" has no document to hand to FromJson, so it is skipped here.
        const nlohmann::json doc = nlohmann::json::parse(c.text, nullptr, false);
        if (!doc.is_discarded()) {
            SCOPED_TRACE("as a document");
            if (*c.refusal) {
                EXPECT_THROW(ScriptedInput::FromJson(doc, "s.json", c.bounds), engine::ContentError);
            } else {
                EXPECT_NO_THROW(ScriptedInput::FromJson(doc, "s.json", c.bounds));
            }
        }
    }
}

TEST(ScriptBoundsTest, AScriptThatIsNoFileIsRefusedAsOne) {
    TempDir dir;
    PlantSpecialFile(dir / "input.json", SpecialFile::DeviceLink);
    try {
        ScriptedInput::FromFile(dir / "input.json");
        // Without this, a read that throws nothing would pass the test.
        ADD_FAILURE() << "read";
    } catch (const engine::FileError& e) {
        EXPECT_EQ(e.Problem(), engine::FileProblem::NotRegular);
    }
}

}  // namespace
}  // namespace haul::test
