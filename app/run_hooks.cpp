/*
 * Feeds the report from the running engine: scene loads, signals and sounds arrive through
 * callbacks, and SDK calls gather in the recorder until Complete reads them. OnSignal also pairs
 * the opening of a gate with the following finish to make one battle result. The recorder's state
 * is static and shared by the whole process, so the constructor sets it up for this run and the
 * destructor puts it back. Engine and report must outlive this object.
 */
#include "app/run_hooks.h"

#include "app/report.h"
#include "framework/services/money.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"
#include "game/character/characters_system.h"
#include "game/game_types.h"
#include "platform/render/render_types.h"
#include "platform/sdk/sdk_recorder.h"

namespace haul::app {

RunHooks::RunHooks(engine::Engine& engine, Report& report) : _engine(engine), _report(report) {
    _sceneHook = _engine.AddHook(engine::EngineStage::SceneLoaded,
                                 [this] { _report.SceneEntered(_engine.ActiveSceneIndex()); });
    // A tap, not a listener: it sees every signal of every bus of the engine's scenes in firing order without
    // changing the order in which listeners are called.
    _tap = framework::SignalTaps::Of(_engine).Add(
        [this](std::string_view type, const framework::SignalFields& fields) {
            // A signal's fields are read by a kept report and at a level's finish only.
            const bool read = _report.Keeps() || type == framework::FinishSignal::Name;
            // Without a report the conversion to JSON is skipped for other signals, but the finish
            // still needs its IsWin field for the last result.
            OnSignal(type, read ? framework::FieldsJson(fields) : nlohmann::ordered_json::object());
        });
    // Calls left by an earlier run in the same process would otherwise show up in this report.
    sdk::SdkRecorder::ClearCalls();
    sdk::SdkRecorder::SetKeptCalls(_report.Keeps() ? _report.MaxKept() : 0);
    sdk::SdkRecorder::SetDataDirectory(_engine.heldDataDir());
    _soundListener = _engine.audio().AddListener([this](std::string_view name) {
        if (!_report.Keeps()) return;
        if (_sounds.size() < _report.MaxKept())
            _sounds.push_back({{"frame", _engine.time().frameCount}, {"name", std::string(name)}});
        else
            ++_droppedSounds;
    });
}

RunHooks::~RunHooks() {
    _engine.audio().RemoveListener(_soundListener);
    framework::SignalTaps::Of(_engine).Remove(_tap);
    // The directory belongs to the engine, so the shared recorder must let go of it before the
    // engine is destroyed.
    sdk::SdkRecorder::SetDataDirectory(nullptr);
    sdk::SdkRecorder::SetKeptCalls(sdk::SdkRecorder::kDefaultKeptCalls);
    _engine.RemoveHook(_sceneHook);
}

void RunHooks::OnSignal(std::string_view type, const nlohmann::ordered_json& fields) {
    _report.Signal(_engine.time().frameCount, std::string(type), fields);
    engine::Scene* scene = _engine.ActiveScene();
    // Counted now, because the battle changes who is standing. The entry waits in _pending for its
    // finish; another gate opened before that replaces it.
    if (type == game::OnOpenGate::Name && scene) {
        // The battle is about to begin: who stands on each side.
        _pending = {{"scene", _engine.ActiveSceneIndex()},
                    {"result", nullptr},
                    {"ally", StandingFollowers(_engine, game::StateType::Ally)},
                    {"enemy", StandingFollowers(_engine, game::StateType::Enemy)}};
    } else if (type == framework::FinishSignal::Name) {
        _finished = true;
        _lastResult = fields.value("IsWin", false) ? "win" : "lose";
        // A level can finish without a gate having opened; its result is then recorded with 0 on
        // both sides.
        if (_pending.is_null())
            _pending = {
                {"scene", _engine.ActiveSceneIndex()}, {"result", nullptr}, {"ally", 0}, {"enemy", 0}};
        _pending["result"] = _lastResult;
        // Counts each finish, kept or not, so Complete gets the dropped number by subtraction:
        // 10002 finishes with 10000 kept leave 2.
        ++_resultCount;
        if (_report.Keeps() && _results.size() < _report.MaxKept()) _results.push_back(_pending);
        // Cleared so that the next finish cannot reuse this battle's numbers.
        _pending = nullptr;
    }
}

// Works on its own copy of the report and returns it, with the keys gathered here added to those
// of Report::Build.
nlohmann::ordered_json RunHooks::Complete(nlohmann::ordered_json report) const {
    report["result"] = _lastResult;
    report["results"] = _results;
    nlohmann::ordered_json analytics = nlohmann::ordered_json::array();
    for (const sdk::SdkCall& call : sdk::SdkRecorder::Calls())
        analytics.push_back({{"provider", call.provider}, {"call", call.call}, {"args", call.args}});
    report["analytics"] = analytics;
    report["dropped"]["results"] = _resultCount - _results.size();
    report["dropped"]["analytics"] = sdk::SdkRecorder::DroppedCalls();
    // Read from the prefs when the report is made, so it is the balance at that moment, or 0 if
    // none was stored.
    report["money"] = _engine.prefs().GetInt(framework::MoneySystem::PlayerMoneyPrefsId, 0);
    report["sounds"] = _sounds;
    report["dropped"]["sounds"] = _droppedSounds;
    report["totals"]["results"] = _resultCount;
    report["totals"]["analytics"] = sdk::SdkRecorder::Calls().size() + sdk::SdkRecorder::DroppedCalls();
    report["totals"]["sounds"] = _sounds.size() + _droppedSounds;
    return report;
}

// Counts the SecondCharacters of one side in the active scene. No scene, no characters system or
// no data for that side each give 0 instead of an error.
size_t StandingFollowers(engine::Engine& engine, game::StateType side) {
    engine::Scene* scene = engine.ActiveScene();
    auto* characters = scene ? scene->FindComponent<game::CharactersSystem>() : nullptr;
    const game::CharactersData* data = characters ? characters->Data(side) : nullptr;
    return data ? data->SecondCharacters.size() : 0;
}

void RegisterAllTypes(engine::Engine& engine) {
    game::RegisterGameTypes(engine);
    render::RegisterRenderTypes(engine.components());
}

}  // namespace haul::app
