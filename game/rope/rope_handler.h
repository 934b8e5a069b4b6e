#pragma once
// The rope controller: owns its rope's rest length. The rope grows and shrinks with its strain while its head
// moves and after it hooked, winds back when the head is let go, and finally shortens to pull the hooked
// leader across the field. RopeSystem starts both pulls together, 1.1 s after both ropes have hooked.
//
// The rules hold in time: the routines run frame by frame and say what the rope is doing, while the length
// changes, the hook carries the head onto the leader, the pulled leader runs after the head and the pull
// begins at the fixed steps, with the steps' time. A rope therefore lies, hooks and pulls the same at any
// frame rate.

#include <optional>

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
    // Seconds the hook takes to carry the head onto the leader.
    static constexpr float kHookTime = 0.7f;

    RopeState State = RopeState::Wait;
    StateType Type = StateType::Enemy;

    // Measured length / rest length: 1 at rest, above 1 stretched, below 1 slack.
    float RopeStrain() const;
    float RestLength() const;

    void OnSyncStart() override;
    // One fixed step of the hook's carry and of the rest length's change (strain, reset or pull).
    void OnPhysicsStep() override;
    void StartLenRope();
    // Winds the rope back to its minimum. A rope that has hooked goes on growing and shrinking with its strain
    // until it pulls, and a rope that is pulling ignores it (each hooked rope pulls to its end exactly once).
    void StartResetRope();
    void StartPullRope();
    // Hooks the leader: the head is carried onto him over kHookTime, then the rope registers with RopeSystem.
    void AttachCharacter(FirstCharacter* firstCharacter);
    // The hook is still carrying the head.
    bool IsHooking() const { return _hook.has_value(); }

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
    // What the fixed steps do to the rest length: the work of the routine that runs.
    enum class LengthWork { None, Strain, Reset, Pull };
    // Sets the work while the routine that holds it runs (it ends with the routine, stopped or done).
    class WorkHold {
    public:
        WorkHold(RopeHandler& handler, LengthWork work);
        ~WorkHold();
        WorkHold(const WorkHold&) = delete;
        WorkHold& operator=(const WorkHold&) = delete;

    private:
        RopeHandler& _handler;
        uint32_t _serial;
    };
    struct Hook {
        engine::Vec3 from, to;
        double start;  // the fixed-step clock when the head touched the leader
    };

    engine::Routine LenRopeCor();
    engine::Routine ResetRopeCor();
    engine::Routine PullRopeCor();
    void ChangeLength(float length);
    void CarryHook();
    void ChangeLengthForStep(float dt);
    void OnHookTweenComplete();
    void Restart(engine::Routine routine);

    engine::Ref<FirstCharacter> _attachedCaharcter;
    framework::In<RopeSystem> _ropeSystem;
    LengthWork _work = LengthWork::None;
    uint32_t _workSerial = 0;
    std::optional<Hook> _hook;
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

// Collects the two ropes as they hook their leaders and starts both pulls together, kPullDelay seconds of the
// fixed-step clock after the second has registered.
class RopeSystem : public framework::InjectedMono {
    HAUL_COMPONENT(RopeSystem, framework::InjectedMono);

public:
    static constexpr float kPullDelay = 1.1f;
    void AddAttachedRope(RopeHandler* ropeHandler);
    void OnPhysicsStep() override;

private:
    void StartPulls();
    engine::Ref<AllyRopeHandler> _allyRope;
    engine::Ref<EnemyRopeHandler> _enemyRope;
    std::optional<double> _pullsAt;
};

}  // namespace haul::game
