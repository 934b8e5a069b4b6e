#pragma once
// Rope heads: the free end of a rope, a rigid body with a trigger, and its knot. The player drags the ally head
// (through InputSystem); the enemy head travels its waypoint path once the level starts. While its rope is in
// Move, a head that touches its own side's leader hooks him.

#include <vector>

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/tween/tween_handle.h"

namespace haul::game {

class Configs;
class RopeHandler;

// Marks the object that shows the knot at the rope's end.
class Knot : public engine::Behaviour {
    HAUL_COMPONENT(Knot, engine::Behaviour);
};

class RopeHead : public framework::InjectedMono {
    HAUL_COMPONENT(RopeHead, framework::InjectedMono);

public:
    engine::Ref<game::RopeHandler> RopeHandler;

    // The rope is in Wait, Reset or Move.
    bool EnabledMove() const;
    void StartMove();
    // One frame's worth of head movement.
    virtual void Move() = 0;
    void EndMove();
    void DisableKnot();
    void EnableKnot();
    void SetKinematic(bool enable);

protected:
    RopeHead() = default;
    framework::Get<engine::RigidBody> Rigidbody;
    framework::GetChild<game::Knot> Knot;
    framework::In<game::Configs> Configs;
};

class AllyRopeHead : public RopeHead {
    HAUL_COMPONENT(AllyRopeHead, RopeHead);

public:
    // Follows the pointer on the field (the horizontal plane through the head), at most RopeHeadSpeed x fixed
    // step per call, never closer than 2 units to its parent's z.
    void Move() override;
    // One frame's worth of movement towards a point of the field, as a drag to it would move the head.
    void MoveTowards(const engine::Vec3& point);
    void OnTriggerEnter(engine::Collider& other) override;
    float _maxZPos() const;
    const engine::Vec3& TargetPosition() const { return _targetPos; }

private:
    engine::Vec3 _targetPos{0};
};

// The enemy's path: the world positions of its waypoint objects, in order.
class EnemyWayPoints : public engine::Behaviour {
    HAUL_COMPONENT(EnemyWayPoints, engine::Behaviour);

public:
    std::vector<engine::Vec3> GetWayPoints() const;
    template <class B>
    static void Reflect(B& type) {
        type.Field("_wayPoints", &EnemyWayPoints::_wayPoints);
    }

private:
    std::vector<engine::Ref<engine::Transform>> _wayPoints;
};

// Hands out its points once each, in random order, before any repeats.
class WayPoints : public engine::Behaviour {
    HAUL_COMPONENT(WayPoints, engine::Behaviour);

public:
    // nullptr when the list is empty.
    engine::Transform* GetWayPoint();
    template <class B>
    static void Reflect(B& type) {
        type.Field("_wayPoints", &WayPoints::_wayPoints);
    }

private:
    std::vector<engine::Ref<engine::Transform>> _wayPoints;
    std::vector<engine::Ref<engine::Transform>> _tempWayPoints;
};

class EnemyRopeHead : public RopeHead {
    HAUL_COMPONENT(EnemyRopeHead, RopeHead);

public:
    void OnSyncAfterStart() override;
    void Move() override {}
    void OnTriggerEnter(engine::Collider& other) override;
    const tween::TweenHandle& PathTween() const { return _pathTween; }

private:
    void OnStartLevel();
    void StartPath();
    framework::Find<game::EnemyWayPoints> _enemyWayPoints;
    tween::TweenHandle _pathTween;
};

}  // namespace haul::game
