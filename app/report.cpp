/*
 * Collects scenes, log entries and signals while a run goes on and turns them into one JSON object
 * in Build. Each list stops growing at _maxKept, after which CountDropped counts the overflow.
 * Build changes nothing here, so it can be called more than once.
 */
#include "app/report.h"

namespace haul::app {

using json = nlohmann::ordered_json;

namespace {
// `list` must be a key _dropped starts with: a missing one would be created as null, and reading
// null as a number throws.
void CountDropped(json& dropped, const char* list) {
    dropped[list] = dropped[list].get<uint64_t>() + 1;
}
}  // namespace

engine::Log::Sink Report::Sink() {
    if (!_keep) return {};
    return [this](const engine::LogEntry& e) { LogEntry(e); };
}

void Report::LogEntry(const engine::LogEntry& e) {
    // Counted before the limit applies: with 10000 kept, 10003 entries give 3 dropped and a total
    // of 10003, and errors among those 3 still count.
    _errors += e.level == engine::LogLevel::Error;
    _warnings += e.level == engine::LogLevel::Warning;
    if (_log.size() < _maxKept)
        _log.push_back(e);
    else
        CountDropped(_dropped, "log");
}

void Report::SceneEntered(int buildIndex) {
    if (!_keep) return;
    if (_scenes.size() < _maxKept)
        _scenes.push_back(buildIndex);
    else
        CountDropped(_dropped, "scenes");
}

void Report::Signal(uint64_t frame, const std::string& type, json fields) {
    if (!_keep) return;
    if (_signals.size() < _maxKept)
        _signals.push_back(json{{"frame", frame}, {"type", type}, {"fields", std::move(fields)}});
    else
        CountDropped(_dropped, "signals");
}

json Report::Build(engine::Engine& engine, uint64_t frames, std::chrono::steady_clock::duration wall) const {
    json log = {{"errors", _errors}, {"warnings", _warnings}, {"messages", json::array()}};
    for (const auto& e : _log)
        log["messages"].push_back(json{
            {"level", std::string(engine::LogLevelName(e.level))}, {"text", e.text}, {"frame", e.frame}});
    json report = {
        {"frames", frames},
        {"time",
         {{"simulated", frames ? engine.time().time + engine.time().deltaTime : 0.0},
          {"wall", std::chrono::duration<double>(wall).count()}}},
        {"scenes", _scenes},
        {"log", log},
        {"prefs", json(engine.prefs().ToJson())},
        {"signals", _signals},
        {"dropped", _dropped},
        {"totals",
         {{"scenes", _scenes.size() + _dropped["scenes"].get<size_t>()},
          {"log", _log.size() + _dropped["log"].get<size_t>()},
          {"signals", _signals.size() + _dropped["signals"].get<size_t>()}}},
        // Another copy of the game held the data dir: this run wrote nothing there.
        {"readOnly", engine.IsReadOnly()},
    };
    // Extras come last, so one with the name of a built-in key replaces it.
    for (auto it = _extra.begin(); it != _extra.end(); ++it)
        report[it.key()] = it.value();
    return report;
}

}  // namespace haul::app
