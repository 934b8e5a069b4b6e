#pragma once
// The settings panel: a haptics switch and a privacy-policy link behind a control that opens and closes the
// panel. A release of the pointer outside every UI element closes the open panel. An optional root object of
// the settings shows only while the level is played (from the start tap until the battle is decided).
//
// The haptics choice lives in the player preferences under "Haptic": 1 means off, anything else (also no
// value) means on. HapticHandler::SmallHaptic ticks only while it is on.
//
// Content binds the panel's controls to OpenView, OnEnableHaptic, OnDisableHaptic and OpenPrivacyPolicy;
// `_hapticOn` shows while haptics are off (the control that turns them on) and `_hapticOff` while they are
// on.

#include <string>
#include <string_view>
#include <vector>

#include "framework/di/injected_mono.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_system.h"

namespace haul::framework {

class SettingsHandler : public InjectedMono {
    HAUL_COMPONENT(SettingsHandler, InjectedMono);

public:
    static constexpr std::string_view HapticId = "Haptic";
    // Reads and writes the player preference (shared by every scene, as the preferences are).
    static bool IsHaptic(const engine::Prefs& prefs);
    static void SetIsHaptic(engine::Prefs& prefs, bool value);

    void OnSyncStart() override;
    // After every control has handled this frame's release, so a release on a control keeps the panel open
    // and the view already shows the control's effect.
    void OnAfterUpdates() override;

    // Opens the panel, or closes it when it is open.
    void OpenView();
    void OnEnableHaptic();
    void OnDisableHaptic();
    void OpenPrivacyPolicy();

    bool IsOpen() const { return _isOpen; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("_url", &SettingsHandler::_url)
            .Field("_view", &SettingsHandler::_view)
            .Field("_root", &SettingsHandler::_root)
            .Field("_hapticOn", &SettingsHandler::_hapticOn)
            .Field("_hapticOff", &SettingsHandler::_hapticOff)
            .Method("OpenView", &SettingsHandler::OpenView)
            .Method("OnEnableHaptic", &SettingsHandler::OnEnableHaptic)
            .Method("OnDisableHaptic", &SettingsHandler::OnDisableHaptic)
            .Method("OpenPrivacyPolicy", &SettingsHandler::OpenPrivacyPolicy);
    }

private:
    void OnStart();
    void OnFinishLevel();
    void CloseView();
    void UpdateView();

    std::string _url;
    engine::Ref<engine::SceneObject> _view;
    engine::Ref<engine::SceneObject> _root;
    engine::Ref<engine::SceneObject> _hapticOn;
    engine::Ref<engine::SceneObject> _hapticOff;
    bool _isOpen = false;
};

class HapticHandler {
public:
    // One light-impact tick, while haptics are on.
    static void SmallHaptic(const engine::Prefs& prefs);
};

class UiHelper {
public:
    // The scene's UI hits under its engine's pointer, front to back, in one list that every call reuses (read
    // it before the next call). Casts through the scene's event system, or over the scene's canvases when it
    // has none, like the buttons do.
    static const std::vector<ui::RaycastResult>& RaycastMouse(const engine::Scene& scene);
    // Whether the pointer is over any UI element of the scene that takes raycasts.
    static bool IsOnUi(const engine::Scene& scene);

private:
    static std::vector<ui::RaycastResult> results;
};

}  // namespace haul::framework
