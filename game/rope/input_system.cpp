#include "game/rope/input_system.h"

#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/ui/ui_helper.h"

namespace haul::game {

void InputSystem::OnSyncStart() {
    if (!SignalBus) return;
    SignalBus->Sub<framework::OnStartLevel>(this, &InputSystem::OnStartLevel);
    SignalBus->Sub<framework::FinishSignal>(this, &InputSystem::OnFinishLevel);
}

void InputSystem::OnStartLevel() {
    _routine = StartRoutine(CheckInput());
}
void InputSystem::OnFinishLevel() {
    StopRoutine(_routine);
}

AllyRopeHead* InputSystem::ActiveHead() const {
    return _activeAllyRope.Get();
}

bool InputSystem::HitRopeHead() {
    _ropeHeadHit = engine::RaycastHit{};
    engine::Camera* camera = engine::Camera::Main(scene());
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(input().PointerPosition());
    const uint32_t mask = engine().layers().GetMask({kRopeHeadLayer});
    return engine().physics().SphereCast(ray, kCastRadius, kCastDistance, _ropeHeadHit, mask);
}

engine::Routine InputSystem::CheckInput() {
    for (;;) {
        engine::Input& in = input();
        // A press on the UI (an open panel over the field) is the UI's, not the start of a drag.
        if (in.PointerPressed() && !ui::UiHelper::IsOnUi(scene()) && HitRopeHead()) {
            _activeAllyRope = _ropeHeadHit.collider
                                  ? _ropeHeadHit.collider->object().GetComponent<AllyRopeHead>()
                                  : nullptr;
            if (AllyRopeHead* head = _activeAllyRope.Get(); head && head->EnabledMove()) {
                head->StartMove();
                _isClicked = true;
            }
        } else if (in.PointerHeld() && _activeAllyRope && _isClicked) {
            _activeAllyRope->Move();
        } else if (in.PointerReleased() && _activeAllyRope && _isClicked) {
            _activeAllyRope->EndMove();
            _activeAllyRope = nullptr;
            _isClicked = false;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace haul::game
