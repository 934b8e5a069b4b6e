// A game pad's buttons and axes in the per-frame input, and in input scripts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/core/content_error.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/scripted_input.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using engine::PadAxis;
using engine::PadButton;
using Kind = engine::InputEvent::Kind;

// `kind` is PadDown or PadUp. The key stays Unknown, since the event comes from no key.
InputEvent Button(Kind kind, PadButton button) {
    InputEvent e{kind, {}, engine::Key::Unknown};
    e.padButton = button;
    return e;
}

InputEvent Axis(PadAxis axis, float value) {
    InputEvent e{Kind::PadAxisMove, {}, engine::Key::Unknown};
    e.padAxis = axis;
    e.value = value;
    return e;
}

TEST(PadInputTest, ButtonsLikeKeysAxesStayWhereTheirLastEventPutThemAndAPressCanBeTaken) {
    engine::Input in;
    // A press and an axis move arrive in the same frame, and both must count. LeftStick pairs the
    // two left axes, so x stays 0 when LeftY alone has moved.
    in.BeginFrame(std::vector<InputEvent>{Button(Kind::PadDown, PadButton::A), Axis(PadAxis::LeftY, -0.8f)});
    EXPECT_TRUE(in.PadPressed(PadButton::A));
    EXPECT_TRUE(in.PadHeld(PadButton::A));
    EXPECT_FALSE(in.PadPressed(PadButton::B));
    EXPECT_EQ(in.LeftStick(), engine::Vec2(0, -0.8f));
    // A frame without events ends the press, which lasts a single frame, but not the hold, which
    // lasts until a PadUp.
    in.BeginFrame({});
    EXPECT_FALSE(in.PadPressed(PadButton::A));
    EXPECT_TRUE(in.PadHeld(PadButton::A));
    EXPECT_FLOAT_EQ(in.PadAxisValue(PadAxis::LeftY), -0.8f) << "an axis holds until it moves";
    in.BeginFrame(
        std::vector<InputEvent>{Button(Kind::PadUp, PadButton::A), Button(Kind::PadDown, PadButton::B)});
    EXPECT_TRUE(in.PadReleased(PadButton::A));
    EXPECT_TRUE(in.PadPressed(PadButton::B));
    // Taking the press leaves the hold alone: B is still down, but a later control asking in this
    // frame sees no new press.
    in.ConsumePad(PadButton::B);
    EXPECT_FALSE(in.PadPressed(PadButton::B)) << "taken by the control that acted on it";
    EXPECT_TRUE(in.PadHeld(PadButton::B));

    // Values out of range are clamped: a stick axis to -1 to 1, so 1.7 becomes 1, and a trigger to
    // 0 to 1, so -0.5 becomes 0. NaN becomes 0, as clamping by comparison alone could let it
    // through.
    const struct {
        PadAxis axis;
        float value;
        float expected;
    } axes[] = {
        {PadAxis::LeftX, 1.7f, 1.0f},
        {PadAxis::LeftX, -3.0f, -1.0f},
        {PadAxis::RightY, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {PadAxis::LeftTrigger, -0.5f, 0.0f},
        {PadAxis::RightTrigger, 0.25f, 0.25f},
    };
    for (const auto& a : axes) {
        SCOPED_TRACE(std::string(engine::PadAxisName(a.axis)) + " " + std::to_string(a.value));
        in.BeginFrame(std::vector<InputEvent>{Axis(a.axis, a.value)});
        EXPECT_FLOAT_EQ(in.PadAxisValue(a.axis), a.expected);
    }
    // Count names no button or axis, so these events have no state to change, and BeginFrame has
    // to accept them all the same.
    in.BeginFrame(std::vector<InputEvent>{Button(Kind::PadDown, PadButton::Count), Axis(PadAxis::Count, 1)});
    EXPECT_FALSE(in.PadPressed(PadButton::Count)) << "what is no button is never pressed";
}

// The one field "pad" names either a button, which needs an "action", or an axis, which needs a
// "value"; the name decides the kind of event.
TEST(PadInputTest, ScriptsCarryPadButtonsAndAxesByTheirNames) {
    auto script = engine::ScriptedInput::FromJson(nlohmann::json::parse(R"({"events": [
        {"frame": 3, "pad": "a", "action": "down"}, {"frame": 3, "pad": "lefty", "value": -0.75},
        {"frame": 4, "pad": "dpright", "action": "up"}]})"),
                                                  "pad.json");
    std::vector<InputEvent> events;
    // EventsForFrame appends to the vector, so after both calls it holds the two events of frame 3
    // in script order, followed by the one of frame 4.
    script.EventsForFrame(3, 2.0 / 60, events);
    script.EventsForFrame(4, 3.0 / 60, events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::PadDown);
    EXPECT_EQ(events[0].padButton, PadButton::A);
    EXPECT_EQ(events[1].kind, Kind::PadAxisMove);
    EXPECT_EQ(events[1].padAxis, PadAxis::LeftY);
    EXPECT_FLOAT_EQ(events[1].value, -0.75f);
    EXPECT_EQ(events[2].kind, Kind::PadUp);
    EXPECT_EQ(events[2].padButton, PadButton::DpadRight);

    // A script is held to a stricter rule than a live pad: a value of 1.5 is refused here, while
    // Input clamps it. The rows with a missing and a non-numeric value expect the same text, as
    // the message states the range wanted.
    const struct {
        const char* event;
        const char* problem;
    } bad[] = {
        {R"({"frame": 2, "pad": "turbo", "action": "down"})", "not \"turbo\""},
        {R"({"frame": 2, "pad": 1, "action": "down"})", "\"pad\" is a pad button"},
        {R"({"frame": 2, "pad": "a"})", "\"action\": \"down\" or \"up\""},
        {R"({"frame": 2, "pad": "leftx"})", "\"value\" from -1 to 1"},
        {R"({"frame": 2, "pad": "leftx", "value": 1.5})", "\"value\" from -1 to 1"},
        {R"({"frame": 2, "pad": "leftx", "value": "far"})", "\"value\" from -1 to 1"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.event);
        try {
            // The wrapped text is valid JSON, so parsing succeeds and the refusal comes from
            // FromJson, as a ContentError.
            engine::ScriptedInput::FromJson(
                nlohmann::json::parse(std::string(R"({"events": [)") + b.event + "]}"), "replay.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            // The message has to name the file as well as the problem, so that someone with
            // several scripts can tell which one to mend.
            EXPECT_NE(message.find("replay.json"), std::string::npos) << message;
            EXPECT_NE(message.find(b.problem), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace haul::test
