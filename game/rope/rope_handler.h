#pragma once
// The rope controller: owns its rope's rest length. The rope grows and shrinks with its strain while its head
// moves, winds back when the head is let go, and finally shortens to pull the hooked leader across the field.
// RopeSystem starts both pulls together, 1.1 s after both ropes have hooked their leaders.

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"
#include "platform/rope/length_cursor.h"
#include "platform/rope/rope.h"

namespace haul::game {

class Configs;
class FirstCharacter;
class RopeHead;
class RopeSystem;

class RopeHandler : public framework::InjectedMono {
    HAUL_COMPONENT(RopeHandler, framework::InjectedMono);

public:
    RopeState State = RopeState::Wait;
    StateType Type = StateType::Enemy;

    // Measured length / rest length: 1 at rest, above 1 stretched, below 1 slack.
    float RopeStrain() const;
    float RestLength() const;

    void OnSyncStart() override;
    void StartLenRope();
    // Winds the rope back to its minimum; in Attached it only stops the running routine, and a rope that is
    // pulling ignores it (each hooked rope pulls to its end exactly once).
    void StartResetRope();
    void StartPullRope();
    void AttachCharacter(FirstCharacter* firstCharacter);

    FirstCharacter* AttachedCharacter() const;
    game::RopeHead* Head() const;
    // The simulated rope itself.
    rope::Rope* SimulatedRope() const;

protected:
    RopeHandler() = default;

    framework::In<game::Configs> Configs;
    framework::GetChild<rope::Rope> Rope;
    framework::GetChild<rope::LengthCursor> Cursor;
    framework::GetChild<game::RopeHead> RopeHead;
    engine::RoutineHandle Routine;

private:
    engine::Routine LenRopeCor();
    engine::Routine ResetRopeCor();
    engine::Routine PullRopeCor();
    void ChangeLength(float length);
    void OnHookTweenComplete();
    void Restart(engine::Routine routine);

    engine::Ref<FirstCharacter> _attachedCaharcter;
    framework::In<RopeSystem> _ropeSystem;
};

class AllyRopeHandler : public RopeHandler {
    HAUL_COMPONENT(AllyRopeHandler, RopeHandler);

public:
    void OnSyncAfterStart() override { Type = StateType::Ally; }
};

class EnemyRopeHandler : public RopeHandler {
    HAUL_COMPONENT(EnemyRopeHandler, RopeHandler);

public:
    void OnSyncAfterStart() override { Type = StateType::Enemy; }
};

// Collects the two ropes as they hook their leaders and starts both pulls together.
class RopeSystem : public framework::InjectedMono {
    HAUL_COMPONENT(RopeSystem, framework::InjectedMono);

public:
    static constexpr float kPullDelay = 1.1f;
    void AddAttachedRope(RopeHandler* ropeHandler);

private:
    void StartPulls();
    engine::Ref<AllyRopeHandler> _allyRope;
    engine::Ref<EnemyRopeHandler> _enemyRope;
};

}  // namespace haul::game
