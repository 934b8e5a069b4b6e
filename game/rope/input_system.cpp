#include "game/rope/input_system.h"

#include <algorithm>

#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "game/character/first_character.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/ui/ui_helper.h"

namespace haul::game {

namespace {
using Kind = engine::InputEvent::Kind;

// Where the pointer went down in this frame (the last press, when it held several), else where it is.
engine::Vec2 PressPosition(const engine::Input& in) {
    const auto samples = in.PointerSamples();
    auto it = std::find_if(samples.rbegin(), samples.rend(),
                           [](const engine::PointerSample& s) { return s.kind == Kind::PointerDown; });
    return it != samples.rend() ? it->position : in.PointerPosition();
}

// Where the pointer went up in this frame (the first release), else where it is.
engine::Vec2 ReleasePosition(const engine::Input& in) {
    const auto samples = in.PointerSamples();
    auto it = std::find_if(samples.begin(), samples.end(),
                           [](const engine::PointerSample& s) { return s.kind == Kind::PointerUp; });
    return it != samples.end() ? it->position : in.PointerPosition();
}
}  // namespace

void InputSystem::OnSyncStart() {
    // Without a signal bus nothing is subscribed, so the polling routine never starts.
    if (!SignalBus) return;
    SignalBus->Sub<framework::OnStartLevel>(this, &InputSystem::OnStartLevel);
    SignalBus->Sub<framework::FinishSignal>(this, &InputSystem::OnFinishLevel);
}

void InputSystem::OnStartLevel() {
    _levelStarted = true;
    _routine = StartRoutine(CheckInput());
}

void InputSystem::OnFinishLevel() {
    StopRoutine(_routine);
}

void InputSystem::OnFrame() {
    if (_levelStarted || !input().PointerPressed()) return;
    framework::StartMenu* menu = _startMenu.Get();
    if (!menu || !menu->object().ActiveInHierarchy() || !PressedHead()) return;
    // The level starts now; its OnStartLevel starts the drag input, whose first step takes this press.
    menu->StartWithPress();
}

AllyRopeHead* InputSystem::ActiveHead() const {
    return _activeAllyRope.Get();
}

bool InputSystem::HitRopeHead() {
    _ropeHeadHit = engine::RaycastHit{};
    engine::Camera* camera = engine::Camera::Main(scene());
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(PressPosition(input()));
    const uint32_t mask = engine().layers().GetMask({kRopeHeadLayer});
    return engine().physics().SphereCast(ray, kCastRadius, kCastDistance, _ropeHeadHit, mask);
}

AllyRopeHead* InputSystem::PressedHead() {
    // A press on the UI (an open panel over the field) is the UI's, not the start of a drag.
    if (ui::UiHelper::IsOnUi(scene()) || !HitRopeHead()) return nullptr;
    AllyRopeHead* head =
        _ropeHeadHit.collider ? _ropeHeadHit.collider->object().GetComponent<AllyRopeHead>() : nullptr;
    return head && head->EnabledMove() ? head : nullptr;
}

engine::Routine InputSystem::CheckInput() {
    for (;;) {
        Step();
        co_await engine::NextFrame{};
    }
}

void InputSystem::Step() {
    engine::Input& in = input();
    // A drag that was held when the frame began and ends in it: the places before the release first.
    if (_isClicked && in.PointerReleased()) {
        if (AllyRopeHead* head = _activeAllyRope.Get()) {
            head->Move();
            Release();
        } else {
            _isClicked = false;
        }
    }
    if (in.PointerPressed() && !ui::UiHelper::IsOnUi(scene()) && HitRopeHead()) {
        _activeAllyRope =
            _ropeHeadHit.collider ? _ropeHeadHit.collider->object().GetComponent<AllyRopeHead>() : nullptr;
        if (AllyRopeHead* head = _activeAllyRope.Get(); head && head->EnabledMove()) {
            head->Grab();
            _isClicked = true;
            head->Move();
            // A whole stroke in one frame.
            if (in.PointerReleased() && !in.PointerHeld()) Release();
        }
    } else if (in.PointerHeld() && _activeAllyRope && _isClicked) {
        _activeAllyRope->Move();
    }
}

void InputSystem::Release() {
    AllyRopeHead* head = _activeAllyRope.Get();
    _isClicked = false;
    _activeAllyRope = nullptr;
    if (!head) return;
    // Let go within reach of the leader, the head goes on to the release point and hooks him there.
    const AllyFirstCharacter* leader = _allyLeader.Get();
    const engine::Collider* body = leader ? leader->object().GetComponent<engine::Collider>() : nullptr;
    bool reaches = false;
    if (body && body->IsInWorld()) {
        const engine::Vec3 end = head->FieldPoint(ReleasePosition(input()));
        reaches = glm::distance(body->ClosestPoint(end), end) <= kHookReach;
    }
    head->LetGo(reaches);
}

}  // namespace haul::game
