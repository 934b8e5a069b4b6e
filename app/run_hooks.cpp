#include "app/run_hooks.h"

#include "app/report.h"
#include "game/game_types.h"

namespace haul::app {

RunHooks::RunHooks(engine::Engine& engine, Report& report) : _engine(engine), _report(report) {
    _sceneHook = _engine.AddHook(engine::EngineStage::SceneLoaded,
                                 [this] { _report.SceneEntered(_engine.ActiveSceneIndex()); });
}

RunHooks::~RunHooks() { _engine.RemoveHook(_sceneHook); }

nlohmann::ordered_json RunHooks::Complete(nlohmann::ordered_json report) const { return report; }

void RegisterAllTypes(engine::Engine& engine) { game::RegisterGameTypes(engine); }

std::unique_ptr<engine::IInputSource> MakeAutopilot(engine::Engine&, int) { return nullptr; }

}  // namespace haul::app
