#include "game/rope/rope_handler.h"

#include <algorithm>

#include "framework/flow/settings_handler.h"
#include "framework/runtime/wait_system.h"
#include "framework/utils/vector_extension_methods.h"
#include "game/character/first_character.h"
#include "game/common/content_names.h"
#include "game/config/general_configs.h"
#include "game/rope/rope_head.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace haul::game {

namespace {
// Rest-length floors: the strain and reset routines shorten only above 2, the pull only above 1.
constexpr float kMovingMinimum = 2.0f;
constexpr float kPullMinimum = 1.0f;

// A shortening step of the strain and reset routines ends at their floor. One slow frame's step (40 units a
// second at a tenth of a second) would otherwise take a rope at 2.5 to nothing, and a rope without length has
// no strain to grow back by: it would hook with nothing to pull.
float ShortenedTo(float length) {
    return std::max(length, kMovingMinimum);
}
}  // namespace

float RopeHandler::RestLength() const {
    return Rope ? Rope->RestLength() : 0.0f;
}

float RopeHandler::RopeStrain() const {
    if (!Rope) return 1.0f;
    float rest = Rope->RestLength();
    return rest > 0 ? Rope->MeasuredLength() / rest : 1.0f;
}

FirstCharacter* RopeHandler::AttachedCharacter() const {
    return _attachedCaharcter.Get();
}
game::RopeHead* RopeHandler::Head() const {
    return RopeHead.Get();
}
rope::Rope* RopeHandler::SimulatedRope() const {
    return Rope.Get();
}

void RopeHandler::ChangeLength(float length) {
    if (Cursor)
        Cursor->ChangeLength(length);
    else if (Rope)
        Rope->SetRestLength(length);
}

void RopeHandler::OnSyncStart() {
    if (RopeHead) RopeHead->RopeHandler = this;
}

void RopeHandler::Restart(engine::Routine routine) {
    StopRoutine(Routine);
    Routine = StartRoutine(std::move(routine));
}

void RopeHandler::StartLenRope() {
    State = RopeState::Move;
    Restart(LenRopeCor());
}

engine::Routine RopeHandler::LenRopeCor() {
    for (;;) {
        const GeneralConfigs& tuning = TuningOf(Configs);
        const float dt = time().deltaTime;
        const float strain = RopeStrain();
        if (strain > tuning.ElongationSrain) {
            // The growth rate rises with the strain.
            ChangeLength(RestLength() + dt * tuning.ElongationSpeed * strain);
        } else if (RopeStrain() < tuning.ShorteningSrain && RestLength() > kMovingMinimum) {
            ChangeLength(ShortenedTo(RestLength() - dt * tuning.ShorteningSpeed));
        }
        co_await engine::NextFrame{};
    }
}

void RopeHandler::StartResetRope() {
    if (State == RopeState::Attached) {
        StopRoutine(Routine);
        return;
    }
    if (State == RopeState::Pull) return;
    State = RopeState::Reset;
    Restart(ResetRopeCor());
}

engine::Routine RopeHandler::ResetRopeCor() {
    while (RestLength() > kMovingMinimum) {
        ChangeLength(ShortenedTo(RestLength() - time().deltaTime * TuningOf(Configs).ResetRopeSpeed));
        co_await engine::NextFrame{};
    }
    State = RopeState::Wait;
}

void RopeHandler::StartPullRope() {
    Restart(PullRopeCor());
    if (RopeHead) RopeHead->SetKinematic(false);
}

engine::Routine RopeHandler::PullRopeCor() {
    State = RopeState::Pull;
    co_await engine::NextFrame{};
    FirstCharacter* leader = _attachedCaharcter.Get();
    if (leader) leader->StartRun();
    // The end condition is tested in the frame of StartRun: a rope already short enough stops its leader at once.
    while (RestLength() > kPullMinimum) {
        ChangeLength(RestLength() - time().deltaTime * TuningOf(Configs).PullRopeSpeed);
        if ((leader = _attachedCaharcter.Get()) && RopeHead) leader->Run(RopeHead->transform());
        co_await engine::NextFrame{};
    }
    if ((leader = _attachedCaharcter.Get())) {
        leader->StopRun();
        leader->DetachRope();
    }
    // The whole assembly sinks out of view, then its rope goes. A dynamic head would stay where the rope's
    // end lies on the field: held kinematic, it is carried down with the assembly, and the rope follows it
    // through the ground.
    if (RopeHead) RopeHead->SetKinematic(true);
    if (Rope) Rope->CollideWithGround = false;
    tween::MoveY(transform(), transform().Position().y - 150.0f, 1.0f);
    co_await engine::WaitSeconds(1.0f);
    if (Rope) scene().Destroy(&Rope->object());
}

void RopeHandler::AttachCharacter(FirstCharacter* firstCharacter) {
    State = RopeState::Attached;
    _attachedCaharcter = firstCharacter;
    engine().audio().Play(sounds::Hook);
    // The player feels their own rope catch (when the vibration switch is on).
    if (Type == StateType::Ally) framework::HapticHandler::SmallHaptic(engine().prefs());
    if (!RopeHead || !firstCharacter) return;
    const engine::Vec3 target = framework::VectorExtensionMethods::SetY(
        firstCharacter->transform().Position(), transform().Position().y);
    tween::Move(RopeHead->transform(), target, 0.7f)
        .OnComplete(engine::Action::Bind<&RopeHandler::OnHookTweenComplete>(this));
}

void RopeHandler::OnHookTweenComplete() {
    if (_ropeSystem) _ropeSystem->AddAttachedRope(this);
    if (RopeHead) RopeHead->DisableKnot();
    if (FirstCharacter* leader = _attachedCaharcter.Get()) leader->AttachRope();
}

void RopeSystem::AddAttachedRope(RopeHandler* ropeHandler) {
    if (!ropeHandler) return;
    if (ropeHandler->Type == StateType::Ally) {
        _allyRope = ropeHandler->As<AllyRopeHandler>();
    } else {
        _enemyRope = ropeHandler->As<EnemyRopeHandler>();
    }
    if (_allyRope && _enemyRope && WaitSystem)
        WaitSystem->WaitRoutine(kPullDelay, engine::Action::Bind<&RopeSystem::StartPulls>(this));
}

void RopeSystem::StartPulls() {
    if (AllyRopeHandler* ally = _allyRope.Get()) ally->StartPullRope();
    if (EnemyRopeHandler* enemy = _enemyRope.Get()) enemy->StartPullRope();
}

}  // namespace haul::game
