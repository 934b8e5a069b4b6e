#include "game/field/multiplier.h"

#include "platform/engine/objects/scene_object.h"
#include "platform/tween/tween.h"

namespace haul::game {

void Multiplier::Disable() {
    _used = true;
    if (_collider) _collider->SetEnabled(false);
    tween::Scale(transform(), engine::Vec3(0), 2.0f).OnComplete(this, [](Multiplier* self) {
        self->object().SetActive(false);
    });
}

std::string GateLabelText(const engine::Strings& strings, MultiplierType type, int value) {
    const char* key = type == MultiplierType::Multiply ? "gate.multiply"
                      : type == MultiplierType::Add    ? "gate.add"
                                                       : "gate.subtract";
    return strings.Format(key, {{"n", std::to_string(value)}});
}

void GateHandler::OnSyncStart() {
    if (SignalBus) SignalBus->Sub<game::OnOpenGate>(this, &GateHandler::OnOpenGate);
}

void GateHandler::OnOpenGate(game::OnOpenGate) {
    if (_IsOpen) return;
    if (_lGate) tween::MoveX(*_lGate, _lGate->Position().x - _distance, _time);
    if (_rGate) tween::MoveX(*_rGate, _rGate->Position().x + _distance, _time);
    _IsOpen = true;
}

void DisableOnBattle::OnSyncStart() {
    if (SignalBus) SignalBus->Sub<game::OnDisableObjects>(this, &DisableOnBattle::OnDisableObjects);
}

void DisableOnBattle::OnDisableObjects() {
    object().SetActive(false);
}

}  // namespace haul::game
