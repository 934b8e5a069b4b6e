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

#include <filesystem>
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

    void Add(uint64_t frame, const InputEvent& event) { _events[frame].push_back(event); }
    void EventsForFrame(uint64_t frame, std::vector<InputEvent>& out) override;
    uint64_t LastFrame() const { return _events.empty() ? 0 : _events.rbegin()->first; }
    // Every event by its frame.
    const std::map<uint64_t, std::vector<InputEvent>>& Events() const { return _events; }

    // Helpers for tests and tools.
    void Tap(uint64_t frame, Vec2 position);  // down at `frame`, up at the next frame
    void Drag(uint64_t downFrame, Vec2 from, uint64_t upFrame, Vec2 to);  // moves every frame in between

private:
    // Reads the script's event at `index` and adds it.
    void AddEvent(const nlohmann::json& e, size_t index, const std::string& file, const ScriptBounds& bounds);

    std::map<uint64_t, std::vector<InputEvent>> _events;
};

}  // namespace haul::engine
