#include "framework/flow/settings_handler.h"

#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/sdk/haptics_sdk.h"

namespace haul::framework {

bool SettingsHandler::IsHaptic() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return true;
    return engine->prefs().GetInt(std::string(HapticId), 0) != 1;
}

void SettingsHandler::SetIsHaptic(bool value) {
    if (engine::Engine* engine = engine::Engine::Current())
        engine->prefs().SetInt(std::string(HapticId), value ? 0 : 1);
}

bool SettingsHandler::IsSound() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return true;
    return engine->prefs().GetInt(std::string(SoundId), 1) != 0;
}

void SettingsHandler::SetIsSound(bool value) {
    if (engine::Engine* engine = engine::Engine::Current())
        engine->prefs().SetInt(std::string(SoundId), value ? 1 : 0);
    ApplySound();
}

void SettingsHandler::ApplySound() {
    if (engine::Engine* engine = engine::Engine::Current()) engine->audio().SetMuted(!IsSound());
}

void SettingsHandler::OnSyncStart() {
    ApplySound();
    CloseView();
    UpdateView();
    if (_root) _root->SetActive(false);
    if (SignalBus) {
        SignalBus->Sub<OnStartLevel>(this, &SettingsHandler::OnStart);
        SignalBus->Sub<FinishSignal>(this, &SettingsHandler::OnFinishLevel);
    }
}

void SettingsHandler::OnStart() {
    if (_root) _root->SetActive(true);
}

void SettingsHandler::OnFinishLevel() {
    if (_root) _root->SetActive(false);
}

void SettingsHandler::OnAfterUpdates() {
    if (!_isOpen || !input().PointerReleased()) return;
    if (!UiHelper::IsOnUi()) CloseView();
    UpdateView();
}

void SettingsHandler::OpenView() {
    if (_isOpen) {
        CloseView();
        return;
    }
    if (_view) _view->SetActive(true);
    _isOpen = true;
}

void SettingsHandler::CloseView() {
    if (_view) _view->SetActive(false);
    _isOpen = false;
}

void SettingsHandler::UpdateView() {
    const bool haptic = IsHaptic();
    if (_hapticOn) _hapticOn->SetActive(!haptic);
    if (_hapticOff) _hapticOff->SetActive(haptic);
    const bool sound = IsSound();
    if (_soundOn) _soundOn->SetActive(!sound);
    if (_soundOff) _soundOff->SetActive(sound);
}

void SettingsHandler::OnEnableHaptic() {
    SetIsHaptic(true);
    UpdateView();
}

void SettingsHandler::OnDisableHaptic() {
    SetIsHaptic(false);
    UpdateView();
}

void SettingsHandler::OnEnableSound() {
    SetIsSound(true);
    UpdateView();
}

void SettingsHandler::OnDisableSound() {
    SetIsSound(false);
    UpdateView();
}

void SettingsHandler::OpenPrivacyPolicy() {
    if (!_url.empty()) engine().OpenURL(_url);
}

void HapticHandler::SmallHaptic() {
    if (SettingsHandler::IsHaptic()) sdk::HapticsSdk::LightImpact();
}

std::vector<ui::RaycastResult> UiHelper::results;

const std::vector<ui::RaycastResult>& UiHelper::RaycastMouse() {
    results.clear();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return results;
    const engine::Vec2 pointer = engine->input().PointerPosition();
    if (ui::EventSystem* system = ui::EventSystem::Current()) {
        ui::PointerEventData eventData(system);
        eventData.Position = pointer;
        eventData.PointerId = -1;
        system->RaycastAll(eventData, results);
    } else if (engine::Scene* scene = engine->ActiveScene()) {
        ui::EventSystem::Raycast(*scene, pointer, results);
    }
    return results;
}

bool UiHelper::IsOnUi() {
    for (const ui::RaycastResult& hit : RaycastMouse())
        if (hit.IsValid()) return true;
    return false;
}

}  // namespace haul::framework
