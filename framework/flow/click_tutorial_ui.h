#pragma once
// The tap hint: a view that signals show, place and hide. Showing starts the hint's animation half a second
// after the view appears (a new show restarts that delay); hiding hides the view and stops the animation at
// once but leaves a pending start in place, so an animation that should stay unseen belongs under the view.

#include "framework/di/injected_mono.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/components/animator.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/time/routine.h"
#include "platform/ui/rect_transform.h"

namespace haul::framework {

class WaitSystem;

// Shows (IsActive) or hides the tap hint.
struct ClickTutorialSignal : ISignal {
    static constexpr std::string_view Name = "ClickTutorialSignal";
    bool IsActive = false;

    ClickTutorialSignal() = default;
    explicit ClickTutorialSignal(bool isActive) : IsActive(isActive) {}
    template <class F>
    void Fields(F&& field) const {
        field("IsActive", IsActive);
    }
};

// Places the tap hint at Position (x and y: its anchored position on the screen) and shows or hides it.
struct ClickTutorialAnchorPositionSignal : ISignal {
    static constexpr std::string_view Name = "ClickTutorialAnchorPositionSignal";
    bool IsActive = false;
    engine::Vec3 Position{0};

    ClickTutorialAnchorPositionSignal() = default;
    ClickTutorialAnchorPositionSignal(bool isActive, engine::Vec3 position)
        : IsActive(isActive), Position(position) {}
    template <class F>
    void Fields(F&& field) const {
        field("IsActive", IsActive);
        field("Position", Position);
    }
};

class ClickTutoralUi : public InjectedMono {
    HAUL_COMPONENT(ClickTutoralUi, InjectedMono);

public:
    static constexpr float AnimationDelay = 0.5f;

    void OnSyncStart() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_view", &ClickTutoralUi::_view).Field("_animator1", &ClickTutoralUi::_animator1);
    }

private:
    void OnClick(ClickTutorialSignal signal);
    void OnAnchorPosition(ClickTutorialAnchorPositionSignal signal);
    void SetShown(bool shown);
    void Show();
    void Hide();
    void StartAnimation();

    engine::Ref<ui::RectTransform> _view;
    engine::Ref<engine::Animator> _animator1;
    In<framework::WaitSystem> _waitSystem;
    engine::RoutineHandle _routine;
};

}  // namespace haul::framework
