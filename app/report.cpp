#include "app/report.h"

namespace haul::app {

using json = nlohmann::ordered_json;

void Report::Signal(uint64_t frame, const std::string& type, json fields) {
    _signals.push_back(json{{"frame", frame}, {"type", type}, {"fields", std::move(fields)}});
}

json Report::Build(engine::Engine& engine, uint64_t frames, std::chrono::steady_clock::duration wall) const {
    json log = {{"errors", 0}, {"warnings", 0}, {"messages", json::array()}};
    for (const auto& e : _capture.Entries()) {
        if (e.level == engine::LogLevel::Error) log["errors"] = log["errors"].get<int>() + 1;
        if (e.level == engine::LogLevel::Warning) log["warnings"] = log["warnings"].get<int>() + 1;
        log["messages"].push_back(json{
            {"level", std::string(engine::LogLevelName(e.level))}, {"text", e.text}, {"frame", e.frame}});
    }
    json report = {
        {"frames", frames},
        {"time",
         {{"simulated", frames ? engine.time().time + engine.time().deltaTime : 0.0},
          {"wall", std::chrono::duration<double>(wall).count()}}},
        {"scenes", _scenes},
        {"log", log},
        {"prefs", json(engine.prefs().ToJson())},
        {"signals", _signals},
    };
    for (auto it = _extra.begin(); it != _extra.end(); ++it)
        report[it.key()] = it.value();
    return report;
}

}  // namespace haul::app
