/*
 * Keeps the player's haptics, sound and text-size choices in the preferences and mirrors them in a
 * panel of paired controls. The static functions own the stored encoding; each switch handler
 * stores a choice and then calls UpdateView, which reads the preferences back, so the panel holds
 * no copy of its own. Sound and text size are also pushed to the engine at start and on each
 * change, while haptics are looked up at every tick.
 */
#include "framework/flow/settings_handler.h"

#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/sdk/haptics_sdk.h"
#include "platform/ui/ui_helper.h"

namespace haul::framework {

// Only an exact 1 turns haptics off: a missing key reads as 0 and gives on, and so would a stored
// 2.
bool SettingsHandler::IsHaptic(const engine::Prefs& prefs) {
    return prefs.GetInt(std::string(HapticId), 0) != 1;
}

void SettingsHandler::SetIsHaptic(engine::Prefs& prefs, bool value) {
    prefs.SetInt(std::string(HapticId), value ? 0 : 1);
}

bool SettingsHandler::IsSound(const engine::Prefs& prefs) {
    return prefs.GetInt(std::string(SoundId), 1) != 0;
}

void SettingsHandler::SetIsSound(engine::Engine& engine, bool value) {
    engine.prefs().SetInt(std::string(SoundId), value ? 1 : 0);
    ApplySound(engine);
}

// Sets the mute flag both ways, so the same call also brings the sound back after the choice
// returns to on.
void SettingsHandler::ApplySound(engine::Engine& engine) {
    engine.audio().SetMuted(!IsSound(engine.prefs()));
}

// The comparison is with exactly 1, so a stored 2 reads as normal text, whereas IsSound takes a 2
// as on.
bool SettingsHandler::IsLargeText(const engine::Prefs& prefs) {
    return prefs.GetInt(std::string(TextSizeId), 0) == 1;
}

void SettingsHandler::SetIsLargeText(engine::Engine& engine, bool value) {
    engine.prefs().SetInt(std::string(TextSizeId), value ? 1 : 0);
    ApplyTextSize(engine);
}

// The scale is assigned rather than multiplied, so repeated calls leave it at 1.25 or 1.0 and
// never compound.
void SettingsHandler::ApplyTextSize(engine::Engine& engine) {
    engine.screen().textScale = IsLargeText(engine.prefs()) ? kLargeTextScale : 1.0f;
}

void SettingsHandler::OnSyncStart() {
    ApplySound(engine());
    ApplyTextSize(engine());
    CloseView();
    UpdateView();
    if (_root) _root->SetActive(false);
    // Without a signal bus neither handler is subscribed, and the root hidden just above is not
    // shown again from here.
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
    // A release that ran OpenView earlier in this frame arrives with _isOpen already true; the
    // panel survives it because the release was over a UI element.
    if (!ui::UiHelper::IsOnUi(scene())) CloseView();
    UpdateView();
}

void SettingsHandler::OpenView() {
    if (_isOpen) {
        CloseView();
        return;
    }
    // The switches are not refreshed on opening. They were set at start and after each handler, so
    // a choice stored through the static setters alone shows only at the next UpdateView.
    if (_view) _view->SetActive(true);
    _isOpen = true;
}

void SettingsHandler::CloseView() {
    if (_view) _view->SetActive(false);
    _isOpen = false;
}

void SettingsHandler::UpdateView() {
    const bool haptic = IsHaptic(engine().prefs());
    if (_hapticOn) _hapticOn->SetActive(!haptic);
    if (_hapticOff) _hapticOff->SetActive(haptic);
    const bool sound = IsSound(engine().prefs());
    if (_soundOn) _soundOn->SetActive(!sound);
    if (_soundOff) _soundOff->SetActive(sound);
    const bool large = IsLargeText(engine().prefs());
    if (_textLarge) _textLarge->SetActive(!large);
    if (_textNormal) _textNormal->SetActive(large);
}

void SettingsHandler::OnEnableHaptic() {
    SetIsHaptic(engine().prefs(), true);
    UpdateView();
}

void SettingsHandler::OnDisableHaptic() {
    SetIsHaptic(engine().prefs(), false);
    UpdateView();
}

void SettingsHandler::OnEnableSound() {
    SetIsSound(engine(), true);
    UpdateView();
}

void SettingsHandler::OnDisableSound() {
    SetIsSound(engine(), false);
    UpdateView();
}

void SettingsHandler::OnLargeText() {
    SetIsLargeText(engine(), true);
    UpdateView();
}

void SettingsHandler::OnNormalText() {
    SetIsLargeText(engine(), false);
    UpdateView();
}

void SettingsHandler::OpenPrivacyPolicy() {
    if (!_url.empty()) engine().OpenURL(_url);
}

void HapticHandler::SmallHaptic(const engine::Prefs& prefs) {
    if (SettingsHandler::IsHaptic(prefs)) sdk::HapticsSdk::LightImpact();
}

}  // namespace haul::framework
