#pragma once
// The run report of `haul --report`: one JSON object. Later features add keys; none is renamed.

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace haul::app {

class Report {
public:
    // Collects the engine's log from now on.
    explicit Report(engine::Engine& engine) : _capture(engine.log()) {}
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void SceneEntered(int buildIndex) { _scenes.push_back(buildIndex); }
    void Signal(uint64_t frame, const std::string& type, nlohmann::ordered_json fields);
    void Extra(const std::string& key, nlohmann::ordered_json value) { _extra[key] = std::move(value); }
    nlohmann::ordered_json& ExtraRef(const std::string& key) { return _extra[key]; }

    nlohmann::ordered_json Build(engine::Engine& engine, uint64_t frames,
                                 std::chrono::steady_clock::duration wall) const;

private:
    engine::LogCapture _capture;
    std::vector<int> _scenes;
    nlohmann::ordered_json _signals = nlohmann::ordered_json::array();
    nlohmann::ordered_json _extra = nlohmann::ordered_json::object();
};

}  // namespace haul::app
