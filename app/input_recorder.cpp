#include "app/input_recorder.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/files/file_util.h"

namespace haul::app {

void InputRecorder::EventsForFrame(uint64_t frame, std::vector<engine::InputEvent>& out) {
    const size_t before = out.size();
    _source.EventsForFrame(frame, out);
    for (size_t i = before; i < out.size(); ++i)
        _events[frame].push_back(out[i]);
}

bool InputRecorder::Write(const std::filesystem::path& file, std::string& problem) const {
    using Kind = engine::InputEvent::Kind;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& [frame, list] : _events) {
        for (const engine::InputEvent& e : list) {
            nlohmann::ordered_json event{{"frame", frame}};
            if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
                event["key"] = std::string(engine::KeyName(e.key));
                event["action"] = e.kind == Kind::KeyDown ? "down" : "up";
            } else if (e.kind == Kind::PadDown || e.kind == Kind::PadUp) {
                event["pad"] = std::string(engine::PadButtonName(e.padButton));
                event["action"] = e.kind == Kind::PadDown ? "down" : "up";
            } else if (e.kind == Kind::PadAxisMove) {
                event["pad"] = std::string(engine::PadAxisName(e.padAxis));
                // Three decimals: finer than a stick reports, and the script replays the same.
                event["value"] = std::round(e.value * 1000.0f) / 1000.0;
            } else if (e.kind == Kind::FocusLost || e.kind == Kind::FocusGained) {
                event["window"] = e.kind == Kind::FocusLost ? "focus-lost" : "focus-gained";
            } else {
                event["pointer"] = e.kind == Kind::PointerDown ? "down"
                                   : e.kind == Kind::PointerUp ? "up"
                                                               : "move";
                // Whole pixels read better and replay the same: the drag maps them onto the field anyway.
                event["x"] = std::lround(e.position.x);
                event["y"] = std::lround(e.position.y);
            }
            events.push_back(std::move(event));
        }
    }
    // One event a line: a script reads (and diffs) as the list of what happened, frame by frame.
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
