#pragma once
// What a run watches in the engine and the framework: scenes entered, signals fired on each scene's bus, the
// level's result, the sounds played; and the registration of every component type the content can name.

#include <memory>
#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "game/common/shared_types.h"
#include "platform/engine/engine.h"

namespace haul::app {

class Report;

class RunHooks {
public:
    RunHooks(engine::Engine& engine, Report& report);
    ~RunHooks();
    RunHooks(const RunHooks&) = delete;
    RunHooks& operator=(const RunHooks&) = delete;

    // The level's battle was decided (a FinishSignal was fired).
    bool Finished() const { return _finished; }
    // Levels whose battle was decided in this run.
    size_t ResultCount() const { return _resultCount; }
    // Adds the keys that come from the game (result, results, analytics, money, sounds) to a built report.
    nlohmann::ordered_json Complete(nlohmann::ordered_json report) const;

private:
    void OnSignal(std::string_view type, const nlohmann::ordered_json& fields);

    engine::Engine& _engine;
    Report& _report;
    int _sceneHook = 0;
    int _tap = 0;
    int _soundListener = 0;
    nlohmann::ordered_json _sounds = nlohmann::ordered_json::array();
    size_t _droppedSounds = 0;
    bool _finished = false;
    size_t _resultCount = 0;
    // Per level played: the follower counts when the battle gate opened, then the result.
    nlohmann::ordered_json _results = nlohmann::ordered_json::array();
    nlohmann::ordered_json _pending;
    nlohmann::ordered_json _lastResult;
};

void RegisterAllTypes(engine::Engine& engine);

// Followers of `side` standing in the active scene's crowd now (0 without a level).
size_t StandingFollowers(engine::Engine& engine, game::StateType side);

}  // namespace haul::app
