#include "game/rope/rope_head.h"

#include <cmath>

#include "framework/flow/start_menu.h"
#include "framework/runtime/wait_system.h"
#include "framework/utils/list_extension_methods.h"
#include "game/character/first_character.h"
#include "game/config/general_configs.h"
#include "game/rope/rope_handler.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/tween/tween.h"

namespace haul::game {

bool RopeHead::EnabledMove() const {
    const game::RopeHandler* handler = RopeHandler.Get();
    if (!handler) return false;
    return handler->State == RopeState::Wait || handler->State == RopeState::Reset ||
           handler->State == RopeState::Move;
}

void RopeHead::StartMove() {
    if (game::RopeHandler* handler = RopeHandler.Get()) {
        handler->State = RopeState::Move;
        handler->StartLenRope();
    }
}

void RopeHead::EndMove() {
    if (game::RopeHandler* handler = RopeHandler.Get()) handler->StartResetRope();
}

void RopeHead::DisableKnot() {
    if (Knot) Knot->object().SetActive(false);
    if (Rigidbody) Rigidbody->SetKinematic(true);
    if (game::RopeHandler* handler = RopeHandler.Get()) handler->StartResetRope();
}

void RopeHead::EnableKnot() {
    if (Knot) Knot->object().SetActive(true);
    if (Rigidbody) Rigidbody->SetKinematic(false);
}

void RopeHead::SetKinematic(bool enable) {
    if (Rigidbody) Rigidbody->SetKinematic(enable);
}

float AllyRopeHead::_maxZPos() const {
    const engine::Transform* parent = transform().Parent();
    return parent ? parent->Position().z : transform().Position().z;
}

void AllyRopeHead::Move() {
    if (!EnabledMove() || !Camera || !Rigidbody) return;
    const engine::Vec3 head = transform().Position();
    const engine::Vec2 pointer = input().PointerPosition();
    // The pointer projected onto the field: the horizontal plane through the head. (The plane facing the camera
    // through the head is the same for a camera looking straight down; for the game's tilted camera it runs into
    // the ground, and the head would sink below the field instead of reaching its leader.)
    const engine::Ray ray = Camera->ScreenPointToRay(pointer);
    const float t = std::fabs(ray.direction.y) > 1e-4f ? (head.y - ray.origin.y) / ray.direction.y : -1.0f;
    if (t > 0) {
        _targetPos = ray.GetPoint(t);
    } else {
        const float depth = Camera->WorldToScreenPoint(head).z;
        _targetPos = Camera->ScreenToWorldPoint(engine::Vec3(pointer, depth));
    }
    MoveTowards(_targetPos);
}

void AllyRopeHead::MoveTowards(const engine::Vec3& point) {
    if (!EnabledMove() || !Rigidbody) return;
    const game::RopeHandler* handler = RopeHandler.Get();
    _targetPos = point;
    if (_targetPos.z > _maxZPos() - 2.0f) _targetPos.z = _maxZPos() - 2.0f;
    const float speed = TuningOf(Configs).RopeHeadSpeed;
    // Scaled by the fixed step, applied once per rendered frame.
    engine::Vec3 p = engine::MoveTowards(Rigidbody->Position(), _targetPos, speed * time().fixedDeltaTime);
    // The head does not go into the field's obstacles (posts, walls, rails): it stops at them and slides along.
    if (const rope::Rope* line = handler ? handler->SimulatedRope() : nullptr)
        p = line->ReachableEndPosition(Rigidbody->Position(), p);
    _targetPos = p;
    Rigidbody->MovePosition(p);
}

void AllyRopeHead::OnTriggerEnter(engine::Collider& other) {
    game::RopeHandler* handler = RopeHandler.Get();
    if (!handler || handler->State != RopeState::Move) return;
    if (auto* leader = other.object().GetComponent<AllyFirstCharacter>()) handler->AttachCharacter(leader);
}

std::vector<engine::Vec3> EnemyWayPoints::GetWayPoints() const {
    std::vector<engine::Vec3> points;
    points.reserve(_wayPoints.size());
    for (const auto& t : _wayPoints)
        if (t) points.push_back(t->Position());
    return points;
}

engine::Transform* WayPoints::GetWayPoint() {
    if (_tempWayPoints.empty()) _tempWayPoints = _wayPoints;
    if (_tempWayPoints.empty()) return nullptr;
    return framework::ListExtensionMethods::RemoveRandomItem(_tempWayPoints, engine().random()).Get();
}

void EnemyRopeHead::OnSyncAfterStart() {
    if (SignalBus) SignalBus->Sub<framework::OnStartLevel>(this, &EnemyRopeHead::OnStartLevel);
}

void EnemyRopeHead::OnStartLevel() {
    StartMove();
    if (WaitSystem) WaitSystem->WaitFrameRoutine(engine::Action::Bind<&EnemyRopeHead::StartPath>(this));
}

void EnemyRopeHead::StartPath() {
    std::vector<engine::Vec3> points =
        _enemyWayPoints ? _enemyWayPoints->GetWayPoints() : std::vector<engine::Vec3>{};
    if (points.empty()) {
        // Without a path the enemy head stays where it is and its rope never hooks.
        engine().log().Warning("enemy rope head " + object().Path() + " has no waypoints to follow");
        return;
    }
    const float seconds = TuningOf(Configs).BotRopeMoveTime;
    _pathTween = tween::Path(transform(), points, seconds, tween::PathType::CatmullRom, 10);
}

void EnemyRopeHead::OnTriggerEnter(engine::Collider& other) {
    game::RopeHandler* handler = RopeHandler.Get();
    if (!handler || handler->State != RopeState::Move) return;
    if (auto* leader = other.object().GetComponent<EnemyFirstCharacter>()) {
        _pathTween.Kill();
        handler->AttachCharacter(leader);
    }
}

}  // namespace haul::game
