#pragma once
// Input from a script of frame-stamped events:
//   {"events": [{"frame": 5, "pointer": "down", "x": 360, "y": 640},
//               {"frame": 9, "pointer": "move", "x": 300, "y": 500},
//               {"frame": 12, "pointer": "up", "x": 300, "y": 500},
//               {"frame": 20, "key": "Space", "action": "down"},
//               {"frame": 30, "window": "focus-lost"}, {"frame": 90, "window": "focus-gained"}]}
// Pixels, origin bottom-left; an event applies at the start of its frame (frame 1 is the first).
//
// An event may be stamped in seconds instead, {"t": 2.35, ...}: it applies at the start of the first frame
// whose input clock has reached its time (less half a millisecond, so that a time written to a tenth of a
// millisecond lands on the frame it was taken from). Frame f of a run at 60 frames a second is t = (f-1)/60;
// a script in seconds plays the same drag at any frame rate.

#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/engine/input/input.h"

namespace haul::engine {

class ScriptedInput : public IInputSource {
public:
    ScriptedInput() = default;
    // Throws ContentError naming the file and the bad event.
    static ScriptedInput FromFile(const std::filesystem::path& file);
    static ScriptedInput FromJson(const nlohmann::json& document, const std::string& file);

    static constexpr double kTimeTolerance = 0.0005;

    void Add(uint64_t frame, const InputEvent& event) { _events[frame].push_back(event); }
    // An event at `seconds` of the input clock (its time); events of the same time keep the order they were
    // added in.
    void AddAt(double seconds, InputEvent event) {
        event.time = seconds;
        _timed.emplace(seconds, event);
    }
    // The frame's events: those stamped with its number, then those whose time it has reached since the
    // frame before (frames are asked in order).
    void EventsForFrame(uint64_t frame, double seconds, std::vector<InputEvent>& out) override;
    uint64_t LastFrame() const { return _events.empty() ? 0 : _events.rbegin()->first; }
    // Whether a frame at `frame` and `seconds` is past every event of the script.
    bool IsOver(uint64_t frame, double seconds) const;

    // Helpers for tests and tools.
    void Tap(uint64_t frame, Vec2 position);  // down at `frame`, up at the next frame
    void Drag(uint64_t downFrame, Vec2 from, uint64_t upFrame, Vec2 to);  // moves every frame in between

private:
    std::map<uint64_t, std::vector<InputEvent>> _events;
    std::multimap<double, InputEvent> _timed;
    double _timedUpTo = -std::numeric_limits<double>::infinity();  // the clock of the last frame asked
};

}  // namespace haul::engine
