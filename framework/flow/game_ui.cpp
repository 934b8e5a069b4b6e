/*
 * Toggles one view object from two bus signals and hands restart requests to the scene
 * progression; without a bus nothing is subscribed and the view keeps its active state.
 */
#include "framework/flow/game_ui.h"

#include "framework/flow/scene_progression.h"
#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"

namespace haul::framework {

void GameUi::OnSyncStart() {
    if (!SignalBus) return;
    SignalBus->Sub<OnStartLevel>(this, &GameUi::OnStart);
    SignalBus->Sub<FinishSignal>(this, &GameUi::OnFinishLevel);
}

void GameUi::OnStart() {
    if (_view) _view->SetActive(true);
}

void GameUi::OnFinishLevel() {
    if (_view) _view->SetActive(false);
}

void GameUi::Reload() {
    if (_sceneProgression) _sceneProgression->ReloadScene();
}

}  // namespace haul::framework
