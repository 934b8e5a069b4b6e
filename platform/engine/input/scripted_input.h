#pragma once
// Input from a script of frame-stamped events:
//   {"events": [{"frame": 5, "pointer": "down", "x": 360, "y": 640},
//               {"frame": 9, "pointer": "move", "x": 300, "y": 500},
//               {"frame": 12, "pointer": "up", "x": 300, "y": 500},
//               {"frame": 20, "key": "Space", "action": "down"},
//               {"frame": 25, "pad": "a", "action": "down"}, {"frame": 26, "pad": "leftx", "value": 0.8},
//               {"frame": 30, "window": "focus-lost"}, {"frame": 90, "window": "focus-gained"}]}
// Pixels, origin bottom-left; an event applies at the start of its frame (frame 1 is the first). Pad buttons
// and axes go by SDL's game-controller names; an axis stays where its last event put it (sticks: y up). A
// script is read in one pass, event by event (never as one tree), and refused at the first event past its
// bounds.
//
// An event may be stamped in seconds instead, {"t": 2.35, ...}: it applies at the start of the first frame
// whose input clock has reached its time (less half a millisecond, so that a time written to a tenth of a
// millisecond lands on the frame it was taken from). Frame f of a run at 60 frames a second is t = (f-1)/60;
// a script in seconds plays the same drag at any frame rate.

#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/input.h"

namespace haul::engine {

// What a script may hold: events up to the last frame of the run that plays it, and no more of them than any
// run needs.
struct ScriptBounds {
    // Without a run to fit: about two years at 60 frames a second.
    static constexpr uint64_t kAnyRun = 1ull << 32;
    static constexpr size_t kMaxEvents = 200000;
    uint64_t lastFrame = kAnyRun;
    size_t maxEvents = kMaxEvents;
    // The run's frame time: an event stamped in seconds past the last frame's time is refused too.
    double frameTime = 1.0 / 60.0;
};

class ScriptedInput : public IInputSource {
public:
    ScriptedInput() = default;
    // Throws ContentError naming the file and the bad event (a FileError when the file is not read).
    static ScriptedInput FromFile(const std::filesystem::path& file, const ScriptBounds& bounds = {});
    static ScriptedInput FromText(std::string_view text, const std::string& file,
                                  const ScriptBounds& bounds = {});
    static ScriptedInput FromJson(const nlohmann::json& document, const std::string& file,
                                  const ScriptBounds& bounds = {});

    static constexpr double kTimeTolerance = 0.0005;  // as the engine's moments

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
    // Every event stamped with a frame, by its frame.
    const std::map<uint64_t, std::vector<InputEvent>>& Events() const { return _events; }

    // Helpers for tests and tools.
    void Tap(uint64_t frame, Vec2 position);  // down at `frame`, up at the next frame
    void Drag(uint64_t downFrame, Vec2 from, uint64_t upFrame, Vec2 to);  // moves every frame in between

private:
    // Reads the script's event at `index` and adds it.
    void AddEvent(const nlohmann::json& e, size_t index, const std::string& file, const ScriptBounds& bounds);

    std::map<uint64_t, std::vector<InputEvent>> _events;
    std::multimap<double, InputEvent> _timed;
    double _timedUpTo = -std::numeric_limits<double>::infinity();  // the clock of the last frame asked
};

}  // namespace haul::engine
