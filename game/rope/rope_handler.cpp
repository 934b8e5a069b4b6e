#include "game/rope/rope_handler.h"

#include <algorithm>

#include "framework/flow/settings_handler.h"
#include "framework/utils/vector_extension_methods.h"
#include "game/character/first_character.h"
#include "game/common/content_names.h"
#include "game/config/general_configs.h"
#include "game/rope/rope_head.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"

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

// A missing rope reads as length 0, which is below both floors, so the reset and pull loops end at
// once.
float RopeHandler::RestLength() const {
    return Rope ? Rope->RestLength() : 0.0f;
}

// A measured length of 6 over a rest length of 4 gives 1.5. Without a rope, or with a rest length
// of 0, the answer is 1, which avoids the division and reads as a rope at rest.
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

// Gives the head its way back to this controller. Until then EnabledMove is false and StartMove
// does nothing.
void RopeHandler::OnSyncStart() {
    if (RopeHead) RopeHead->RopeHandler = this;
}

// Stopping the old routine first keeps two of them from changing the length in the same frame.
void RopeHandler::Restart(engine::Routine routine) {
    StopRoutine(Routine);
    Routine = StartRoutine(std::move(routine));
}

RopeHandler::WorkHold::WorkHold(RopeHandler& handler, LengthWork work)
    : _handler(handler), _serial(++handler._workSerial) {
    handler._work = work;
}

RopeHandler::WorkHold::~WorkHold() {
    if (_handler._workSerial == _serial) _handler._work = LengthWork::None;
}

void RopeHandler::StartLenRope() {
    State = RopeState::Move;
    Restart(LenRopeCor());
}

engine::Routine RopeHandler::LenRopeCor() {
    // The fixed steps grow and shrink the rope with its strain while this runs.
    WorkHold hold(*this, LengthWork::Strain);
    for (;;)
        co_await engine::NextFrame{};
}

void RopeHandler::OnPhysicsStep() {
    CarryHook();
    ChangeLengthForStep(time().deltaTime);
}

void RopeHandler::CarryHook() {
    if (!_hook) return;
    if (!RopeHead) {
        _hook.reset();
        return;
    }
    const float t = static_cast<float>((engine().FixedClock() - _hook->start) / kHookTime);
    const float share =
        tween::Evaluate(tween::TweenRunner::For(engine()).DefaultEase(), std::clamp(t, 0.0f, 1.0f));
    RopeHead->transform().SetPosition(_hook->from + (_hook->to - _hook->from) * share);
    if (t >= 1.0f - 1e-4f) {
        _hook.reset();
        OnHookTweenComplete();
    }
}

void RopeHandler::ChangeLengthForStep(float dt) {
    switch (_work) {
        case LengthWork::None:
            break;
        case LengthWork::Strain: {
            // Measured with the ends where they are now, as between two frames: the same at any frame rate.
            if (Rope) Rope->FollowPins();
            const GeneralConfigs& tuning = TuningOf(Configs);
            const float strain = RopeStrain();
            if (strain > tuning.ElongationSrain) {
                // The growth rate rises with the strain.
                ChangeLength(RestLength() + dt * tuning.ElongationSpeed * strain);
            } else if (RopeStrain() < tuning.ShorteningSrain && RestLength() > kMovingMinimum) {
                ChangeLength(ShortenedTo(RestLength() - dt * tuning.ShorteningSpeed));
            }
            break;
        }
        case LengthWork::Reset:
            if (RestLength() > kMovingMinimum)
                ChangeLength(ShortenedTo(RestLength() - dt * TuningOf(Configs).ResetRopeSpeed));
            break;
        case LengthWork::Pull:
            if (RestLength() > kPullMinimum) {
                ChangeLength(RestLength() - dt * TuningOf(Configs).PullRopeSpeed);
                // The leader runs after the head step by step, as the rope drags it.
                if (FirstCharacter* leader = _attachedCaharcter.Get(); leader && RopeHead)
                    leader->Chase(RopeHead->transform(), dt);
            }
            break;
    }
}

void RopeHandler::StartResetRope() {
    // A hooked rope lies as the player laid it: it goes on taking up its stretch (or letting out its slack)
    // until the pull, whenever the finger lifts, so that every pull starts from a rope at rest.
    if (State == RopeState::Attached || State == RopeState::Pull) return;
    State = RopeState::Reset;
    Restart(ResetRopeCor());
}

engine::Routine RopeHandler::ResetRopeCor() {
    // A rope at its minimum is back in Wait within the release; a longer one is wound in by the fixed steps.
    if (RestLength() > kMovingMinimum) {
        WorkHold hold(*this, LengthWork::Reset);
        while (RestLength() > kMovingMinimum)
            co_await engine::NextFrame{};
    }
    State = RopeState::Wait;
}

// DisableKnot left the head kinematic; it is made dynamic again so that the shortening rope can
// draw it along.
void RopeHandler::StartPullRope() {
    Restart(PullRopeCor());
    if (RopeHead) RopeHead->SetKinematic(false);
}

engine::Routine RopeHandler::PullRopeCor() {
    State = RopeState::Pull;
    FirstCharacter* leader = nullptr;
    {
        // From the next fixed step on the steps shorten the rope and move the leader after his head; the
        // frames turn him and drive his crowd. The head goes free now, and the leader runs after it from the
        // same step, however long the frame.
        WorkHold hold(*this, LengthWork::Pull);
        co_await engine::NextFrame{};
        leader = _attachedCaharcter.Get();
        if (leader) leader->StartRun();
        // The end condition is tested in the frame of StartRun: a rope already short enough stops its leader
        // at once.
        while (RestLength() > kPullMinimum) {
            if ((leader = _attachedCaharcter.Get()) && RopeHead) leader->Run(RopeHead->transform());
            co_await engine::NextFrame{};
        }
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
    // The fixed steps carry the head onto the leader (his place, at the rope's height), from the step of
    // the touch on. The length keeps changing with the strain meanwhile.
    const engine::Vec3 target = framework::VectorExtensionMethods::SetY(
        firstCharacter->transform().Position(), transform().Position().y);
    _hook = Hook{RopeHead->transform().Position(), target, engine().FixedClock()};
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
    if (_allyRope && _enemyRope) _pullsAt = engine().FixedClock() + kPullDelay;
}

void RopeSystem::OnPhysicsStep() {
    // At the fixed step that reaches the time, so that the pulls begin with the same step at any frame rate.
    if (!_pullsAt || engine().FixedClock() + 1e-6 < *_pullsAt) return;
    _pullsAt.reset();
    StartPulls();
}

// Both references are read again after the delay, so if one rope has gone the other still pulls.
void RopeSystem::StartPulls() {
    if (AllyRopeHandler* ally = _allyRope.Get()) ally->StartPullRope();
    if (EnemyRopeHandler* enemy = _enemyRope.Get()) enemy->StartPullRope();
}

}  // namespace haul::game
