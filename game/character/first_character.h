#pragma once
// A side's leader: at the head of his crowd, hooked and dragged by his rope, passing gates that change his
// crowd, and finally walking to his battle station to watch the battle.

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"
#include "platform/engine/components/animator.h"

namespace haul::game {

class Configs;
class CharactersSystem;
class CrowdController;
class BodyRope;
class Multiplier;

class FirstCharacter : public framework::InjectedMono {
    HAUL_COMPONENT(FirstCharacter, framework::InjectedMono);

public:
    void OnSyncAfterStart() override;

    void AttachRope();
    void StartRun();
    // One step of `dt` seconds after `target` (the rope head), at most 1.5 x PullRopeSpeed: he stays 0.5 units
    // short of it. Where the straight move would take him into an obstacle, he stops at its surface and
    // slides along it; every gate on his way is touched. The rope controller calls it at each fixed step of
    // the pull.
    void Chase(engine::Transform& target, float dt);
    // One frame of the pull: turns the leader towards `target` and drives the crowd at his measured speed.
    void Run(engine::Transform& target);
    void StopRun();
    void DetachRope();
    void StartRunToFinalPoint(const engine::Vec3& finalPoint, const engine::Vec3& lookPosition);
    void SetVictory();
    void SetDefeat();

    // Applies a multiplier gate that no leader has used yet; throws std::out_of_range for a gate type that is
    // none of the four, or a dividing gate of a value below 1 (the crowd is not changed and the gate stays
    // active).
    void ApplyGate(Multiplier& gate);
    void OnTriggerEnter(engine::Collider& other) override;

    // The followers and the leader himself.
    int CrowdSize() const;
    StateType Side() const { return Type; }
    float SpeedPerSecond() const { return speedPerSec; }
    CrowdController* Crowd() const;

protected:
    FirstCharacter() = default;

    framework::In<game::Configs> Configs;
    framework::In<game::CharactersSystem> CharactersSystem;
    StateType Type = StateType::Enemy;

private:
    engine::Routine RunToFinalPointCor(engine::Vec3 finalPoint, engine::Vec3 lookPosition);
    // How far the leader gets of `motion` among the field's obstacles.
    engine::Vec3 Walk(const engine::Vec3& motion);
    // Applies every gate that the leader's collider touched on its way from `from` to where it stands: a
    // frame's move may be longer than a gate is deep.
    void TouchGatesOnTheWay(const engine::Vec3& from);

    framework::GetChild<BodyRope> _bodyRope;
    framework::GetChild<CrowdController> _crowdController;
    framework::Get<engine::Animator> _animator;
    engine::Vec3 oldPosition{0};
    bool _hasOldPosition = false;
    float speedPerSec = 0;
};

class AllyFirstCharacter : public FirstCharacter {
    HAUL_COMPONENT(AllyFirstCharacter, FirstCharacter);

public:
    void OnSyncStart() override;
};

class EnemyFirstCharacter : public FirstCharacter {
    HAUL_COMPONENT(EnemyFirstCharacter, FirstCharacter);

public:
    void OnSyncStart() override;
};

}  // namespace haul::game
