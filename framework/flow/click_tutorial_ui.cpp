/*
 * Turns two signals into a tap hint that appears at once and animates after a delay. Both handlers
 * end in the same show-or-hide step. Showing schedules the animation through the wait system, so
 * without that system the view still appears but no animation is scheduled.
 */
#include "framework/flow/click_tutorial_ui.h"

#include "framework/runtime/wait_system.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::framework {

void ClickTutoralUi::OnSyncStart() {
    Hide();
    if (SignalBus) {
        SignalBus->Sub<ClickTutorialSignal>(this, &ClickTutoralUi::OnClick);
        SignalBus->Sub<ClickTutorialAnchorPositionSignal>(this, &ClickTutoralUi::OnAnchorPosition);
    }
}

void ClickTutoralUi::OnClick(ClickTutorialSignal signal) {
    SetShown(signal.IsActive);
}

void ClickTutoralUi::OnAnchorPosition(ClickTutorialAnchorPositionSignal signal) {
    // The position is applied even when the signal hides the hint, and before the view is shown,
    // so it appears already in place.
    if (_view) _view->AnchoredPosition = engine::Vec2(signal.Position.x, signal.Position.y);
    SetShown(signal.IsActive);
}

void ClickTutoralUi::SetShown(bool shown) {
    if (shown)
        Show();
    else
        Hide();
}

void ClickTutoralUi::Show() {
    if (_view) _view->object().SetActive(true);
    if (!_waitSystem) return;
    // A second show 0.3 s after the first stops the first wait, so the animation starts 0.8 s
    // after the first show, not 0.5.
    if (_routine) _waitSystem->Stop(_routine);
    _routine =
        _waitSystem->WaitRoutine(AnimationDelay, engine::Action::Bind<&ClickTutoralUi::StartAnimation>(this));
}

void ClickTutoralUi::Hide() {
    if (_view) _view->object().SetActive(false);
    if (_animator1) {
        _animator1->SetEnabled(false);
        _animator1->object().SetActive(false);
    }
}

void ClickTutoralUi::StartAnimation() {
    if (!_animator1) return;
    _animator1->object().SetActive(true);
    _animator1->SetEnabled(true);
}

}  // namespace haul::framework
