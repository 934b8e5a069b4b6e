/*
 * Derives one status word from two sources, scene loads and the signal tap, and passes it to the
 * sink through Set. Both callbacks capture this object, so the destructor removes them, and the
 * engine must outlive it.
 */
#include "app/page_status.h"

#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"

namespace haul::app {

PageStatus::PageStatus(engine::Engine& engine, Sink sink) : _engine(engine), _sink(std::move(sink)) {
    _sceneHook = _engine.AddHook(engine::EngineStage::SceneLoaded, [this] {
        engine::Scene* scene = _engine.ActiveScene();
        if (scene && scene->FindComponent<framework::StartMenu>()) Set("start");
    });
    _tap = framework::SignalTaps::Of(_engine).Add(
        [this](std::string_view type, const framework::SignalFields& fields) {
            if (type == framework::OnStartLevel::Name)
                Set("playing");
            else if (type == framework::FinishSignal::Name)
                Set(framework::FieldsJson(fields).value("IsWin", false) ? "win" : "lose");
        });
}

PageStatus::~PageStatus() {
    framework::SignalTaps::Of(_engine).Remove(_tap);
    _engine.RemoveHook(_sceneHook);
}

void PageStatus::Set(std::string_view status) {
    // Repeats are swallowed: two start screens in a row report "start" once, but after "saved" the
    // next one reports it again.
    if (status == _status) return;
    _status = status;
    if (_sink) _sink(_status);
}

}  // namespace haul::app
