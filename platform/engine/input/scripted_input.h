#pragma once
// Input from a script of frame-stamped events:
//   {"events": [{"frame": 5, "pointer": "down", "x": 360, "y": 640},
//               {"frame": 9, "pointer": "move", "x": 300, "y": 500},
//               {"frame": 12, "pointer": "up", "x": 300, "y": 500},
//               {"frame": 20, "key": "Space", "action": "down"},
//               {"frame": 25, "pad": "a", "action": "down"}, {"frame": 26, "pad": "leftx", "value": 0.8},
//               {"frame": 30, "window": "focus-lost"}, {"frame": 90, "window": "focus-gained"}]}
// Pixels, origin bottom-left; an event applies at the start of its frame (frame 1 is the first). Pad buttons
// and axes go by SDL's game-controller names; an axis stays where its last event put it (sticks: y up).

#include <filesystem>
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

    void Add(uint64_t frame, const InputEvent& event) { _events[frame].push_back(event); }
    void EventsForFrame(uint64_t frame, std::vector<InputEvent>& out) override;
    uint64_t LastFrame() const { return _events.empty() ? 0 : _events.rbegin()->first; }

    // Helpers for tests and tools.
    void Tap(uint64_t frame, Vec2 position);  // down at `frame`, up at the next frame
    void Drag(uint64_t downFrame, Vec2 from, uint64_t upFrame, Vec2 to);  // moves every frame in between

private:
    std::map<uint64_t, std::vector<InputEvent>> _events;
};

}  // namespace haul::engine
