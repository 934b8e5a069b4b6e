#pragma once
// The start screen: a release of the pointer anywhere, Enter, Space or the pad's A (or a bound button's
// OnClick) fires OnStartLevel, hides the view and switches the start menu off for the rest of the scene. A
// game may start it on a press instead (StartWithPress: the press that begins the first drag), so that the
// first touch plays.

#include <string_view>

#include "framework/di/injected_mono.h"
#include "framework/signals/level_signals.h"
#include "platform/engine/core/delegate.h"
#include "platform/engine/input/input.h"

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
    // When the level started, on the input clock: when the finger that started it lifted (or pressed), else
    // the frame's clock.
    double StartedAt() const { return _startedAt; }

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
    // When this frame's first pointer event of `kind` came (the frame's clock when there is none).
    double PointerTime(engine::InputEvent::Kind kind) const;
    // What OnClick does, for a start that came at `startedAt` on the input clock.
    void Start(double startedAt);
    void StartCallback();

    engine::Ref<engine::SceneObject> _view;
    engine::Ref<engine::Transform> _squashObject;
    bool _startedByPress = false;
    double _startedAt = 0;
};

}  // namespace haul::framework
