#pragma once
// Passes another input source through and keeps what it gave, with the input clock of the frame it came in,
// so that a run (an autopilot's drag, a player's game in the window) can be saved as an --input script in
// seconds and played again, at any frame rate.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/input/input.h"

namespace haul::app {

class InputRecorder : public engine::IInputSource {
public:
    explicit InputRecorder(engine::IInputSource& source) : _source(source) {}

    void EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) override;
    // The script, in the --input format; false with `problem` set when it cannot be written.
    bool Write(const std::filesystem::path& file, std::string& problem) const;

private:
    engine::IInputSource& _source;
    std::vector<std::pair<double, engine::InputEvent>> _events;
};

}  // namespace haul::app
