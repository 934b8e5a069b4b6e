// libFuzzer target for input scripts (--input FILE). The input is a script's text; a script that reads is
// played on the first level for a few seconds of game time, its frames and seconds counted from the level's
// load.
// A bad script must end in a ContentError; anything else that escapes, a crash or a sanitizer's report is a
// finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/core/content_error.h"
#include "platform/engine/files/json_reader.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/resources/resources.h"
#include "tools/fuzz/fuzz_engine.h"

using namespace haul;

namespace {

constexpr uint64_t kFramesPlayed = 90;

// The script's frames and seconds counted from the first frame of this input's run.
class FromRunStart : public engine::IInputSource {
public:
    FromRunStart(engine::ScriptedInput& script, uint64_t before, double clock)
        : _script(script), _before(before), _clock(clock) {}
    void EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) override {
        if (!_started) _clock = seconds;
        _started = true;
        const size_t first = out.size();
        _script.EventsForFrame(frame - _before, seconds - _clock, out);
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].time >= 0) out[i].time += _clock;
    }

private:
    engine::ScriptedInput& _script;
    uint64_t _before;
    double _clock;
    bool _started = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = fuzz::FuzzEngine::Get().Engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ScriptedInput script;
    try {
        script = engine::ScriptedInput::FromJson(engine::ParseJsonText(text, "fuzz-input.json"),
                                                 "fuzz-input.json");
    } catch (const engine::ContentError&) {
        return 0;
    }
    engine.LoadScene(1);
    try {
        engine.PerformPendingLoad();
    } catch (const engine::ContentError&) {
        __builtin_trap();  // the game's own level must load
    }
    FromRunStart input(script, engine.time().frameCount, engine.InputClock());
    engine.SetInputSource(&input);
    for (uint64_t i = 0; i < kFramesPlayed; ++i)
        engine.Frame();
    engine.SetInputSource(nullptr);
    return 0;
}
