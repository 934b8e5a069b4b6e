#pragma once
// The start screen: a release of the pointer anywhere (or a bound button's OnClick) fires OnStartLevel, hides
// the view and switches the start menu off for the rest of the scene. A game may start it on a press instead
// (StartWithPress: the press that begins the first drag), so that the first touch plays.

#include <string_view>

#include "framework/di/injected_mono.h"
#include "framework/signals/level_signals.h"
#include "platform/engine/core/delegate.h"

namespace haul::framework {

class StartMenu : public InjectedMono {
    HAUL_COMPONENT(StartMenu, InjectedMono);

public:
    static constexpr std::string_view kTapSound = "button";
    bool IsTap = true;

    void OnClick();
    // Starts the level on a press, with the tap's sound; the press goes on to whoever listens for it.
    void StartWithPress();
    // The level was started by a press (which a tutorial may take as the player's first press).
    bool StartedByPress() const { return _startedByPress; }

    engine::Routine OnFirstFrameRoutine() override;
    void OnFrame() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_view", &StartMenu::_view)
            .Field("IsTap", &StartMenu::IsTap)
            .Field("_squashObject", &StartMenu::_squashObject)
            .Method("OnClick", &StartMenu::OnClick);
    }

private:
    engine::Routine SquashRoutine(engine::Action callBack);
    void StartCallback();

    engine::Ref<engine::SceneObject> _view;
    engine::Ref<engine::Transform> _squashObject;
    bool _startedByPress = false;
};

}  // namespace haul::framework
