#pragma once
// The settings panel: a haptics switch and a privacy-policy link behind a control that opens and closes the
// panel. A release of the pointer outside every UI element closes the open panel. An optional root object of
// the settings shows only while the level is played (from the start tap until the battle is decided).
//
// The haptics choice lives in the player preferences under "Haptic": 1 means off, anything else (also no
// value) means on. HapticHandler::SmallHaptic ticks only while it is on.
//
// The sound switch sits beside it, under "Sound": 0 means off, anything else (also no value) means on. The
// choice mutes the engine's sound as it is made and whenever a panel starts, so it holds from the first
// level on. The text-size switch, under "TextSize": 1 means large, anything else normal; it sets the
// engine's text scale the same way.
//
// Content binds the panel's controls to OpenView, OnEnableHaptic, OnDisableHaptic, OnEnableSound,
// OnDisableSound, OnLargeText, OnNormalText and OpenPrivacyPolicy; `_hapticOn` shows while haptics are off
// (the control that turns them on) and `_hapticOff` while they are on; `_soundOn` and `_soundOff`,
// `_textLarge` and `_textNormal` likewise.

#include <string>
#include <string_view>

#include "framework/di/injected_mono.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/files/prefs.h"

namespace haul::framework {

class SettingsHandler : public InjectedMono {
    HAUL_COMPONENT(SettingsHandler, InjectedMono);

public:
    static constexpr std::string_view HapticId = "Haptic";
    // Reads and writes the player preference (shared by every scene, as the preferences are).
    static bool IsHaptic(const engine::Prefs& prefs);
    static void SetIsHaptic(engine::Prefs& prefs, bool value);
    static constexpr std::string_view SoundId = "Sound";
    // Like the haptics choice; setting it also mutes or unmutes the engine's sound.
    static bool IsSound(const engine::Prefs& prefs);
    static void SetIsSound(engine::Engine& engine, bool value);
    // Mutes the engine's sound when the stored choice is off.
    static void ApplySound(engine::Engine& engine);
    static constexpr std::string_view TextSizeId = "TextSize";
    // How much larger than authored the texts are with the large text size.
    static constexpr float kLargeTextScale = 1.25f;
    static bool IsLargeText(const engine::Prefs& prefs);
    static void SetIsLargeText(engine::Engine& engine, bool value);
    // Sets the engine's text scale from the stored choice.
    static void ApplyTextSize(engine::Engine& engine);

    void OnSyncStart() override;
    // After every control has handled this frame's release, so a release on a control keeps the panel open
    // and the view already shows the control's effect.
    void OnAfterUpdates() override;

    // Opens the panel, or closes it when it is open.
    void OpenView();
    // Closes the panel (Escape and the pad's B, through the panel's FocusScope).
    void CloseView();
    void OnEnableHaptic();
    void OnDisableHaptic();
    void OnEnableSound();
    void OnDisableSound();
    void OnLargeText();
    void OnNormalText();
    void OpenPrivacyPolicy();

    bool IsOpen() const { return _isOpen; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("_url", &SettingsHandler::_url)
            .Field("_view", &SettingsHandler::_view)
            .Field("_root", &SettingsHandler::_root)
            .Field("_hapticOn", &SettingsHandler::_hapticOn)
            .Field("_hapticOff", &SettingsHandler::_hapticOff)
            .Field("_soundOn", &SettingsHandler::_soundOn)
            .Field("_soundOff", &SettingsHandler::_soundOff)
            .Field("_textLarge", &SettingsHandler::_textLarge)
            .Field("_textNormal", &SettingsHandler::_textNormal)
            .Method("OpenView", &SettingsHandler::OpenView)
            .Method("CloseView", &SettingsHandler::CloseView)
            .Method("OnEnableHaptic", &SettingsHandler::OnEnableHaptic)
            .Method("OnDisableHaptic", &SettingsHandler::OnDisableHaptic)
            .Method("OnEnableSound", &SettingsHandler::OnEnableSound)
            .Method("OnDisableSound", &SettingsHandler::OnDisableSound)
            .Method("OnLargeText", &SettingsHandler::OnLargeText)
            .Method("OnNormalText", &SettingsHandler::OnNormalText)
            .Method("OpenPrivacyPolicy", &SettingsHandler::OpenPrivacyPolicy);
    }

private:
    void OnStart();
    void OnFinishLevel();
    void UpdateView();

    std::string _url;
    engine::Ref<engine::SceneObject> _view;
    engine::Ref<engine::SceneObject> _root;
    engine::Ref<engine::SceneObject> _hapticOn;
    engine::Ref<engine::SceneObject> _hapticOff;
    engine::Ref<engine::SceneObject> _soundOn;
    engine::Ref<engine::SceneObject> _soundOff;
    engine::Ref<engine::SceneObject> _textLarge;
    engine::Ref<engine::SceneObject> _textNormal;
    bool _isOpen = false;
};

class HapticHandler {
public:
    // One light-impact tick, while haptics are on.
    static void SmallHaptic(const engine::Prefs& prefs);
};

}  // namespace haul::framework
