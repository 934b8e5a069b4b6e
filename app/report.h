#pragma once
// The run report of `haul --report`: one JSON object. Later features add keys; none is renamed.
//
// Only a run that asks for a report records anything, and then at most kMaxKept entries of each list
// (scenes, log messages, signals; the game's results, SDK calls and sounds likewise): the key "dropped" says
// how many of each were left out and "totals" how many there were in all. The log's error and warning counts
// cover every entry. "readOnly" says that another copy of the game held the data dir, so nothing was saved.

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace haul::app {

class Report {
public:
    static constexpr size_t kMaxKept = 10000;

    // `keep` false: a run without a report; nothing is recorded.
    explicit Report(bool keep = true, size_t maxKept = kMaxKept) : _keep(keep), _maxKept(maxKept) {}
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // What records a log's entries (EngineOptions::logSink, so that the report has the engine's log from its
    // first entry); none when nothing is kept. The report outlives the engine it records.
    engine::Log::Sink Sink();

    bool Keeps() const { return _keep; }
    size_t MaxKept() const { return _maxKept; }
    void SceneEntered(int buildIndex);
    void Signal(uint64_t frame, const std::string& type, nlohmann::ordered_json fields);
    void Extra(const std::string& key, nlohmann::ordered_json value) { _extra[key] = std::move(value); }
    nlohmann::ordered_json& ExtraRef(const std::string& key) { return _extra[key]; }

    nlohmann::ordered_json Build(engine::Engine& engine, uint64_t frames,
                                 std::chrono::steady_clock::duration wall) const;

private:
    void LogEntry(const engine::LogEntry& entry);

    bool _keep;
    size_t _maxKept;
    std::vector<int> _scenes;
    std::vector<engine::LogEntry> _log;
    size_t _errors = 0, _warnings = 0;
    nlohmann::ordered_json _signals = nlohmann::ordered_json::array();
    nlohmann::ordered_json _dropped = {{"scenes", 0}, {"log", 0}, {"signals", 0}};
    nlohmann::ordered_json _extra = nlohmann::ordered_json::object();
};

}  // namespace haul::app
