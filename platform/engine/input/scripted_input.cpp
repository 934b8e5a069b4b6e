/*
 * Turns JSON input scripts into InputEvents and hands them out frame by frame. FromText and
 * FromJson both pass each array element through AddEvent, which checks it and files it by frame
 * number (Add) or by clock time (AddAt); the first bad element throws, so a caller never gets half
 * a script. In playback, frame-stamped events are a plain lookup, while timed ones depend on
 * _timedUpTo, the clock of the latest frame asked. The clock handed to EventsForFrame must
 * therefore not run backwards. Tap and Drag file frame-stamped events directly, without the bounds
 * checks of AddEvent.
 */
#include "platform/engine/input/scripted_input.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/content_error.h"
#include "platform/engine/core/json_numbers.h"
#include "platform/engine/core/quoted.h"
#include "platform/engine/files/json_reader.h"

namespace haul::engine {

namespace {

constexpr const char* kShape = "scripted input is {\"events\": [...]}";

}  // namespace

ScriptedInput ScriptedInput::FromFile(const std::filesystem::path& file, const ScriptBounds& bounds) {
    return FromText(ReadFileOfKind(file, FileKind::InputScript), file.string(), bounds);
}

// The callback fills `script` while ParseJson is still running, so the shape of the document can
// only be checked afterwards. If that check throws, the events gathered so far go with the local
// script.
ScriptedInput ScriptedInput::FromText(std::string_view text, const std::string& file,
                                      const ScriptBounds& bounds) {
    ScriptedInput script;
    JsonLimits limits = JsonLimitsFor(FileKind::InputScript);
    // The caller's bound replaces the array limit of the file kind. This function does no count of
    // its own, unlike FromJson, which gets a document that is already parsed.
    limits.maxArrayLength = bounds.maxEvents;
    const nlohmann::json document =
        ParseJson(text, file, limits, "events",
                  [&](const nlohmann::json& e, size_t i) { script.AddEvent(e, i, file, bounds); });
    if (!document.is_object() || !document.contains("events") || !document["events"].is_array())
        throw ContentError(file, "", kShape);
    return script;
}

ScriptedInput ScriptedInput::FromJson(const nlohmann::json& document, const std::string& file,
                                      const ScriptBounds& bounds) {
    // The order matters: `contains` must come before the lookup, because operator[] on a const
    // json object requires that the key exists.
    if (!document.is_object() || !document.contains("events") || !document["events"].is_array())
        throw ContentError(file, "", kShape);
    const nlohmann::json& events = document["events"];
    // Exactly maxEvents elements are still accepted. The count is checked before any element is
    // read.
    if (events.size() > bounds.maxEvents)
        throw ContentError(
            file, "",
            "the array \"events\" holds more than " + std::to_string(bounds.maxEvents) + " elements");
    ScriptedInput script;
    for (size_t index = 0; index < events.size(); ++index)
        script.AddEvent(events[index], index, file, bounds);
    return script;
}

void ScriptedInput::AddEvent(const nlohmann::json& e, size_t index, const std::string& file,
                             const ScriptBounds& bounds) {
    // Always throws, so the code after a failed check relies on it not returning, as where
    // optionals are dereferenced below. The index counts from 0: the first event is reported as
    // "event 0".
    auto fail = [&](const std::string& message) {
        throw ContentError(file, "", "event " + std::to_string(index) + ": " + message);
    };
    if (!e.is_object()) fail("every event is an object");
    const bool framed = e.contains("frame"), timed = e.contains("t");
    // Equal flags mean either both stamps or neither, and both cases are refused.
    if (framed == timed) fail("an event has a \"frame\" number or a time \"t\" in seconds, one of them");
    uint64_t frame = 0;
    double seconds = 0;
    if (framed) {
        // The unsigned test refuses -3, 5.0 and "5" alike; only then is the value read as an
        // integer.
        if (!e["frame"].is_number_unsigned() || e["frame"].get<uint64_t>() < 1)
            fail("\"frame\" must be a frame number of at least 1");
        frame = e["frame"].get<uint64_t>();
        if (frame > bounds.lastFrame)
            fail("frame " + std::to_string(frame) + " is past the run's last frame, " +
                 std::to_string(bounds.lastFrame));
    } else {
        const std::optional<float> t = JsonFloat(e["t"]);
        // Written as a negated comparison so that a NaN would be refused as well.
        if (!t || !(*t >= 0)) fail("\"t\" must be a number of seconds, 0 or more");
        // Read again as a double: beyond 8192 s neighbouring floats lie almost 1 ms apart, which
        // is coarser than kTimeTolerance.
        seconds = e["t"].get<double>();
        // Frame 1 is at clock 0, hence the minus one. With lastFrame 61 and 60 frames a second the
        // last moment is 1.0 s: 1.0004 still passes, 1.001 is refused.
        const double last = static_cast<double>(bounds.lastFrame - 1) * bounds.frameTime;
        if (seconds > last + kTimeTolerance)
            fail("t " + std::to_string(seconds) + " is past the run's last frame, at " +
                 std::to_string(last) + " s");
    }
    InputEvent event;
    // The first of "pointer", "key", "pad" and "window" that is present decides the kind; the
    // others are then ignored.
    if (e.contains("pointer")) {
        if (!e["pointer"].is_string()) fail("\"pointer\" is \"down\", \"move\" or \"up\"");
        std::string kind = e["pointer"].get<std::string>();
        if (kind == "down")
            event.kind = InputEvent::Kind::PointerDown;
        else if (kind == "move")
            event.kind = InputEvent::Kind::PointerMove;
        else if (kind == "up")
            event.kind = InputEvent::Kind::PointerUp;
        else
            fail("\"pointer\" is \"down\", \"move\" or \"up\", not " + Quoted(kind));
        // A missing coordinate and one that is no number both end up as nullopt, so a single check
        // covers them.
        std::optional<float> x = e.contains("x") ? JsonFloat(e["x"]) : std::nullopt;
        std::optional<float> y = e.contains("y") ? JsonFloat(e["y"]) : std::nullopt;
        if (!x || !y) fail("a pointer event needs numbers \"x\" and \"y\" (pixels)");
        event.position = Vec2(*x, *y);
    } else if (e.contains("key")) {
        if (!e["key"].is_string()) fail("\"key\" is a key name");
        event.key = KeyFromName(e["key"].get<std::string>());
        if (event.key == Key::Unknown) fail("unknown key " + Quoted(e["key"].get<std::string>()));
        const std::string action =
            e.contains("action") && e["action"].is_string() ? e["action"].get<std::string>() : std::string();
        if (action == "down")
            event.kind = InputEvent::Kind::KeyDown;
        else if (action == "up")
            event.kind = InputEvent::Kind::KeyUp;
        else
            fail("a key event needs \"action\": \"down\" or \"up\"");
    } else if (e.contains("pad")) {
        const std::string name = e["pad"].is_string() ? e["pad"].get<std::string>() : "";
        // The name is looked up among axes and buttons alike. A lookup that finds nothing leaves
        // its Count marker in the event, so an axis event carries no button and a button event no
        // axis.
        event.padAxis = PadAxisFromName(name);
        event.padButton = PadButtonFromName(name);
        if (event.padAxis != PadAxis::Count) {
            std::optional<float> value = e.contains("value") ? JsonFloat(e["value"]) : std::nullopt;
            if (!value || !(*value >= -1.0f && *value <= 1.0f))
                fail("a pad axis event needs a \"value\" from -1 to 1");
            event.kind = InputEvent::Kind::PadAxisMove;
            event.value = *value;
        } else if (event.padButton != PadButton::Count) {
            const std::string action = e.contains("action") && e["action"].is_string()
                                           ? e["action"].get<std::string>()
                                           : std::string();
            if (action == "down")
                event.kind = InputEvent::Kind::PadDown;
            else if (action == "up")
                event.kind = InputEvent::Kind::PadUp;
            else
                fail("a pad button event needs \"action\": \"down\" or \"up\"");
        } else {
            fail(
                "\"pad\" is a pad button (\"a\", \"b\", \"dpup\", ...) or axis (\"leftx\", \"lefty\", ...), not " +
                Quoted(name));
        }
    } else if (e.contains("window")) {
        const std::string what = e["window"].is_string() ? e["window"].get<std::string>() : "";
        if (what == "focus-lost")
            event.kind = InputEvent::Kind::FocusLost;
        else if (what == "focus-gained")
            event.kind = InputEvent::Kind::FocusGained;
        else
            fail("\"window\" is \"focus-lost\" or \"focus-gained\"");
    } else {
        fail("an event has \"pointer\", \"key\", \"pad\" or \"window\"");
    }
    if (framed)
        Add(frame, event);
    else
        AddAt(seconds, event);
}

void ScriptedInput::EventsForFrame(uint64_t frame, double seconds, std::vector<InputEvent>& out) {
    auto it = _events.find(frame);
    // Frame-stamped events go out before timed ones, and their `time` stays below 0 unless whoever
    // added them set it.
    if (it != _events.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    // The events whose time this frame has reached and the frame before had not.
    auto from = _timed.upper_bound(_timedUpTo + kTimeTolerance);
    // Both ends are shifted by the same tolerance, so the windows of successive frames meet
    // without a gap or an overlap. At 60 frames a second, frame 2 starts at 0.016667 s and takes
    // everything up to 0.017167 s, so an event written as 0.0167 plays there and not a frame
    // later. The first call starts from minus infinity and so includes events at time 0.
    auto to = _timed.upper_bound(seconds + kTimeTolerance);
    for (auto e = from; e != to; ++e)
        out.push_back(e->second);
    if (seconds > _timedUpTo) _timedUpTo = seconds;
}

// Already true on the frame that delivers the last event, not just after it. The tolerance matches
// the one in EventsForFrame, so the two agree on timed events; an empty script is over at once.
bool ScriptedInput::IsOver(uint64_t frame, double seconds) const {
    const bool framesOver = _events.empty() || frame >= _events.rbegin()->first;
    const bool timesOver = _timed.empty() || seconds + kTimeTolerance >= _timed.rbegin()->first;
    return framesOver && timesOver;
}

void ScriptedInput::Tap(uint64_t frame, Vec2 position) {
    Add(frame, InputEvent{InputEvent::Kind::PointerDown, position, Key::Unknown});
    Add(frame + 1, InputEvent{InputEvent::Kind::PointerUp, position, Key::Unknown});
}

void ScriptedInput::Drag(uint64_t downFrame, Vec2 from, uint64_t upFrame, Vec2 to) {
    Add(downFrame, InputEvent{InputEvent::Kind::PointerDown, from, Key::Unknown});
    // From frame 10 to 14 the moves fall on 11, 12 and 13, at 1/4, 1/2 and 3/4 of the way, and the
    // release lands exactly on `to`. With neighbouring or equal frames the loop does not run, so
    // the division never sees a zero span.
    for (uint64_t f = downFrame + 1; f < upFrame; ++f) {
        float t = static_cast<float>(f - downFrame) / static_cast<float>(upFrame - downFrame);
        Add(f, InputEvent{InputEvent::Kind::PointerMove, from + (to - from) * t, Key::Unknown});
    }
    Add(upFrame, InputEvent{InputEvent::Kind::PointerUp, to, Key::Unknown});
}

}  // namespace haul::engine
