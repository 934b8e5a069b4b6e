// --record-input: what a run's input source gave, saved as a script in seconds that plays the run again, at
// any frame rate.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_recorder.h"
#include "platform/engine/input/scripted_input.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using Kind = engine::InputEvent::Kind;

// Puts a recorder between a scripted source and its reader, saves what passed through it and reads
// the file back. The checks are a comparison of the JSON, a whole headless run replayed from the
// file, and a replay compared event by event. A recorder learns of events while EventsForFrame is
// being called, so the frames are stepped in order from 1 before Write. Frame n is asked for at (n
// - 1) / rate seconds, which makes frame 1 time zero.
TEST(InputRecorderTest, WritesEveryEventInSecondsAsTheScriptReadsItBack) {
    engine::ScriptedInput source;
    source.Add(2, {Kind::PointerDown, {10, 20}, engine::Key::Unknown});
    // At 30 frames a second frame 2 comes at 0.0333 s and frame 3 at 0.0667 s, so 0.05 lies
    // between them and must be kept as it is. The position has fractions on purpose: 12.4 and 22.6
    // are expected as the whole pixels 12 and 23.
    source.AddAt(0.05, {Kind::PointerMove, {12.4f, 22.6f}, engine::Key::Unknown});
    // Frame 4 is asked for at 3 / 30 = 0.1 s. Its two events get the same time, and their order in
    // the file has to be the order they were added in.
    source.Add(4, {Kind::KeyDown, {}, engine::Key::Space});
    source.Add(4, {Kind::FocusLost});
    source.Add(5, {Kind::FocusGained});
    source.Add(5, {Kind::PointerUp, {14, 24}, engine::Key::Unknown});
    app::InputRecorder recorder(source);
    std::vector<engine::InputEvent> events;
    for (uint64_t frame = 1; frame <= 6; ++frame)
        recorder.EventsForFrame(frame, static_cast<double>(frame - 1) / 30, events);
    TempDir dir;
    std::string problem;
    ASSERT_TRUE(recorder.Write(dir / "run.json", problem)) << problem;

    std::ifstream file(dir / "run.json");
    const nlohmann::json written = nlohmann::json::parse(file);
    // The whole array is compared, so an event too many, a field too many or a changed order fails
    // as well. Times have four decimals: 1 / 30 is 0.0333.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"t": 0.0333, "pointer": "down", "x": 10, "y": 20},
        {"t": 0.05, "pointer": "move", "x": 12, "y": 23},
        {"t": 0.1, "key": "Space", "action": "down"},
        {"t": 0.1, "window": "focus-lost"},
        {"t": 0.1333, "window": "focus-gained"},
        {"t": 0.1333, "pointer": "up", "x": 14, "y": 24}])");
    EXPECT_EQ(written["events"], expected) << "when each came (its own time, else its frame's), in seconds";
    const engine::ScriptedInput again = engine::ScriptedInput::FromFile(dir / "run.json");
    // The last event is at 0.1333 s. The frame number given is 1, so the script must be over by
    // its seconds alone.
    EXPECT_TRUE(again.IsOver(1, 0.1334));
}

TEST(InputRecorderTest, ARecordedRandomDragPlaysBackToTheSameEndAtAnyFrameRate) {
    TempDir dir;
    const std::string script = (dir / "drag.json").string();
    auto results = [&](std::vector<std::string> args) {
        // The size is taken before the insert: 5 arguments for the recording, 4 for a replay. A
        // replay therefore does not use the data directory the recording wrote to.
        args.insert(args.end(), {"--headless", "--scene", "3", "--until", "finish", "--report", "-",
                                 "--data-dir", (dir / ("data" + std::to_string(args.size()))).string()});
        std::ostringstream out, err;
        EXPECT_EQ(QuietRun(args, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str())["results"];
    };
    const nlohmann::json recorded =
        results({"--autopilot", "--random-route", "5003", "--record-input", script});
    // Without this an empty result would equal an empty replay and the comparison below would
    // prove nothing.
    ASSERT_EQ(recorded.size(), 1u);
    std::ifstream file(script);
    const nlohmann::json written = nlohmann::json::parse(file);
    // An event tied to a frame would move with the rate: frame 30 is 0.48 s in at 60 frames a
    // second but 2.9 s in at 10.
    for (const auto& event : written["events"])
        ASSERT_TRUE(event.contains("t") && !event.contains("frame")) << event.dump();
    for (const char* fps : {"60", "10"}) {
        SCOPED_TRACE(fps);
        EXPECT_EQ(results({"--input", script, "--fps", fps}), recorded);
    }
}

TEST(InputRecorderTest, ARecordedRunPlaysBackEveryKindOfEventAsItCame) {
    engine::ScriptedInput played;
    played.Add(2, InputEvent{Kind::PointerDown, {360, 640}, engine::Key::Unknown});
    played.Add(3, InputEvent{Kind::PointerMove, {300, 500}, engine::Key::Unknown});
    played.Add(3, InputEvent{Kind::PointerUp, {300, 500}, engine::Key::Unknown});
    played.Add(4, InputEvent{Kind::KeyDown, {}, engine::Key::Return});
    InputEvent a{Kind::PadDown, {}, engine::Key::Unknown};
    a.padButton = engine::PadButton::A;
    played.Add(5, a);
    InputEvent stick{Kind::PadAxisMove, {}, engine::Key::Unknown};
    stick.padAxis = engine::PadAxis::LeftY;
    stick.value = -0.75f;
    played.Add(5, stick);
    played.Add(6, InputEvent{Kind::FocusLost, {}, engine::Key::Unknown});
    // Frames 7 and 8 have no events, so the replay has to keep a gap as well as the events.
    played.Add(9, InputEvent{Kind::FocusGained, {}, engine::Key::Unknown});

    app::InputRecorder recorder(played);
    std::vector<InputEvent> seen;
    for (uint64_t frame = 1; frame <= 10; ++frame)
        recorder.EventsForFrame(frame, static_cast<double>(frame - 1) / 60, seen);
    TempDir dir;
    std::string problem;
    ASSERT_TRUE(recorder.Write(dir / "run.json", problem)) << problem;

    engine::ScriptedInput replay = engine::ScriptedInput::FromFile(dir / "run.json");
    std::vector<InputEvent> again;
    for (uint64_t frame = 1; frame <= 10; ++frame)
        replay.EventsForFrame(frame, static_cast<double>(frame - 1) / 60, again);
    // Fatal, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(again.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i].kind, seen[i].kind);
        EXPECT_EQ(again[i].position, seen[i].position);
        EXPECT_EQ(again[i].key, seen[i].key);
        EXPECT_EQ(again[i].padButton, seen[i].padButton);
        EXPECT_EQ(again[i].padAxis, seen[i].padAxis);
        // The value has been through decimal text, so it is compared as a float, with a few units
        // of rounding allowed.
        EXPECT_FLOAT_EQ(again[i].value, seen[i].value);
    }
}

}  // namespace
}  // namespace haul::test
