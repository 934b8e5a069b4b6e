#include "app/input_recorder.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/files/file_util.h"

namespace haul::app {

void InputRecorder::EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) {
    const size_t before = out.size();
    _source.EventsForFrame(frame, seconds, out);
    // When each event happened, where its source knows, else when its frame began.
    for (size_t i = before; i < out.size(); ++i)
        _events.emplace_back(out[i].time >= 0 ? out[i].time : seconds, out[i]);
}

bool InputRecorder::Write(const std::filesystem::path& file, std::string& problem) const {
    using Kind = engine::InputEvent::Kind;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& [seconds, e] : _events) {
        // To a tenth of a millisecond: a script reads the time back onto the frame it was taken in.
        nlohmann::ordered_json event{{"t", std::round(seconds * 1e4) / 1e4}};
        switch (e.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp:
                event["key"] = std::string(engine::KeyName(e.key));
                event["action"] = e.kind == Kind::KeyDown ? "down" : "up";
                break;
            case Kind::PadDown:
            case Kind::PadUp:
                event["pad"] = std::string(engine::PadButtonName(e.padButton));
                event["action"] = e.kind == Kind::PadDown ? "down" : "up";
                break;
            case Kind::PadAxisMove:
                event["pad"] = std::string(engine::PadAxisName(e.padAxis));
                // Three decimals: finer than a stick reports, and the script replays the same.
                event["value"] = std::round(e.value * 1000.0f) / 1000.0;
                break;
            case Kind::FocusLost:
            case Kind::FocusGained:
                event["window"] = e.kind == Kind::FocusLost ? "focus-lost" : "focus-gained";
                break;
            case Kind::PointerDown:
            case Kind::PointerMove:
            case Kind::PointerUp:
                event["pointer"] = e.kind == Kind::PointerDown ? "down"
                                   : e.kind == Kind::PointerUp ? "up"
                                                               : "move";
                // Whole pixels read better and replay the same: the drag maps them onto the field anyway.
                event["x"] = std::lround(e.position.x);
                event["y"] = std::lround(e.position.y);
                break;
        }
        events.push_back(std::move(event));
    }
    // One event a line: a script reads (and diffs) as the list of what happened, in time.
    std::string text = "{\"events\": [\n";
    for (size_t i = 0; i < events.size(); ++i)
        text += "  " + events[i].dump() + (i + 1 < events.size() ? ",\n" : "\n");
    text += "]}\n";
    std::string why;
    if (engine::WriteUserFile(file, text, &why)) return true;
    problem = "cannot write the recorded input: " + why;
    return false;
}

}  // namespace haul::app
