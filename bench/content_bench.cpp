// Reading input scripts: a script of a million events is refused while it streams, at the event past the
// script's bound, at a cost linear in what was read (the parse used to rescan its array at every event).

#include <string>

#include "bench/figure.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/input/scripted_input.h"

namespace haul::bench {
namespace {

std::string ScriptOf(size_t events) {
    std::string text = "{\"events\": [";
    text.reserve(events * 50);
    for (size_t i = 0; i < events; ++i)
        text += std::string(i ? ",\n" : "\n") + "{\"frame\": " + std::to_string(i / 4 + 1) +
                ", \"pointer\": \"move\", \"x\": 360, \"y\": 640}";
    return text + "]}";
}

void Parse1e6Events(benchmark::State& state) {
    const std::string text = ScriptOf(1000000);
    for (auto _ : state) {
        try {
            engine::ScriptedInput::FromText(text, "script.json");
            state.SkipWithError("a million events were read");
        } catch (const engine::ContentError&) {
        }
    }
}
HAUL_FIGURE(Parse1e6Events, "content.parse_1e6_events", "ms")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haul::bench
