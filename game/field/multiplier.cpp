/*
 * Holds the field pieces that react to a leader or to the battle. A taken gate goes through
 * Disable, which tells its GatePair, which in turn calls Close on the other gates. The battle gate
 * and the vanishing objects subscribe to the signal bus at start and act when their signal comes.
 */
#include "game/field/multiplier.h"

#include "game/field/gate_look.h"
#include "game/field/gate_pair.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/tween/tween.h"

namespace haul::game {

namespace {
// A closed gate sinks this far into the ground, over this many seconds.
constexpr float kClosedDrop = 0.9f;
constexpr float kClosedDropTime = 0.35f;
}  // namespace

void Multiplier::Disable() {
    _used = true;
    // The collider goes off before the shrinking starts, so the gate cannot be triggered again
    // during those two seconds.
    if (_collider) _collider->SetEnabled(false);
    tween::Scale(transform(), engine::Vec3(0), 2.0f).OnComplete(this, [](Multiplier* self) {
        self->object().SetActive(false);
    });
    if (engine::Transform* parent = transform().Parent())
        if (auto* pair = parent->object().GetComponentInParent<GatePair>()) pair->OnGateTaken(*this);
}

void Multiplier::Close() {
    _closed = true;
    if (_collider) _collider->SetEnabled(false);
    if (auto* look = object().GetComponent<GateLook>()) look->ShowClosed();
    // The target is taken from the current height: a gate at y 0.5 sinks to -0.4.
    tween::MoveY(transform(), transform().Position().y - kClosedDrop, kClosedDropTime);
}

std::vector<std::string> Multiplier::Problems() const {
    std::vector<std::string> problems;
    // Dividing by 1 would take nobody away, and 0 cannot divide.
    if (Type == MultiplierType::Divide && Value < 2)
        problems.push_back("a dividing gate needs a Value of 2 or more, got " + std::to_string(Value));
    return problems;
}

std::string GateLabelText(const engine::Strings& strings, MultiplierType type, int value) {
    // Any kind not named here falls through to the subtracting format.
    const char* key = type == MultiplierType::Multiply ? "gate.multiply"
                      : type == MultiplierType::Add    ? "gate.add"
                      : type == MultiplierType::Divide ? "gate.divide"
                                                       : "gate.subtract";
    return strings.Format(key, {{"n", std::to_string(value)}});
}

void GateHandler::OnSyncStart() {
    if (SignalBus) SignalBus->Sub<game::OnOpenGate>(this, &GateHandler::OnOpenGate);
}

void GateHandler::OnOpenGate(game::OnOpenGate) {
    // The wings' targets are offsets from where they stand now, so a second signal would push them
    // further. With a distance of 3, wings at x -1 and 1 end at -4 and 4.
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
