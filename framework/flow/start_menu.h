#pragma once
// The start screen: a release of the pointer anywhere, Enter, Space or the pad's A (or a bound button's
// OnClick) fires OnStartLevel, hides the view and switches the start menu off for the rest of the scene.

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
};

}  // namespace haul::framework
