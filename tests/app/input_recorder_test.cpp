#include "app/input_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input/scripted_input.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using Kind = engine::InputEvent::Kind;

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
    played.Add(9, InputEvent{Kind::FocusGained, {}, engine::Key::Unknown});

    app::InputRecorder recorder(played);
    std::vector<InputEvent> seen;
    for (uint64_t frame = 1; frame <= 10; ++frame)
        recorder.EventsForFrame(frame, seen);
    TempDir dir;
    std::string problem;
    ASSERT_TRUE(recorder.Write(dir / "run.json", problem)) << problem;

    engine::ScriptedInput replay = engine::ScriptedInput::FromFile(dir / "run.json");
    std::vector<InputEvent> again;
    for (uint64_t frame = 1; frame <= 10; ++frame)
        replay.EventsForFrame(frame, again);
    ASSERT_EQ(again.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i].kind, seen[i].kind);
        EXPECT_EQ(again[i].position, seen[i].position);
        EXPECT_EQ(again[i].key, seen[i].key);
        EXPECT_EQ(again[i].padButton, seen[i].padButton);
        EXPECT_EQ(again[i].padAxis, seen[i].padAxis);
        EXPECT_FLOAT_EQ(again[i].value, seen[i].value);
    }
}

}  // namespace
}  // namespace haul::test
