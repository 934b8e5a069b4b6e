#include "game/character/first_character.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "framework/utils/transform_extension_methods.h"
#include "framework/utils/vector_extension_methods.h"
#include "game/character/body_rope.h"
#include "game/character/characters_system.h"
#include "game/character/crowd_controller.h"
#include "game/common/content_names.h"
#include "game/config/general_configs.h"
#include "game/field/multiplier.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/tween/tween.h"

namespace haul::game {

namespace {
// A pulled leader closes in on his rope head at most this many times as fast as the rope shortens: fast
// enough to keep up with the pull, never so fast that a head snapping back drags him across the field.
constexpr float kRunSpeedPerPull = 1.5f;
// The leader stays this far short of the rope head.
constexpr float kHeadGap = 0.5f;
constexpr float kTurnSpeed = 5.0f;
}  // namespace

void AllyFirstCharacter::OnSyncStart() {
    // The base class starts as Enemy; without this line the ally's crowd would be set up for the
    // wrong side.
    Type = StateType::Ally;
    if (CharactersSystem) CharactersSystem->Init(this, Type);
}

void EnemyFirstCharacter::OnSyncStart() {
    Type = StateType::Enemy;
    if (CharactersSystem) CharactersSystem->Init(this, Type);
}

void FirstCharacter::OnSyncAfterStart() {
    // Lacking either one, the leader gets no starting crowd, and the error names him by his path.
    if (!_crowdController || !Configs) {
        engine().log().Error("leader " + object().Path() +
                             " needs a child CrowdController and the scene's Configs");
        return;
    }
    _crowdController->Init(Configs->StartCharacters, Type);
}

CrowdController* FirstCharacter::Crowd() const {
    return _crowdController.Get();
}

// Without a crowd controller the result is 1, the leader alone.
int FirstCharacter::CrowdSize() const {
    return (_crowdController ? _crowdController->CrowdSize() : 0) + 1;
}

void FirstCharacter::AttachRope() {
    if (_bodyRope) _bodyRope->EnableRope();
}

void FirstCharacter::StartRun() {
    if (_animator) _animator->SetTrigger("Run");
    if (_crowdController) _crowdController->StartRun();
}

void FirstCharacter::Chase(engine::Transform& target, float dt) {
    engine::Transform& self = transform();
    const engine::Vec3 p = framework::VectorExtensionMethods::SetY(target.Position(), self.Position().y);
    const engine::Vec3 toTarget = p - self.Position();
    const float distance = glm::length(toTarget);
    const engine::Vec3 d = distance > 1e-6f ? toTarget / distance : engine::Vec3(0);
    const float runSpeed = kRunSpeedPerPull * TuningOf(Configs).PullRopeSpeed;
    const engine::Vec3 step =
        engine::MoveTowards(self.Position(), p - d * kHeadGap, dt * runSpeed) - self.Position();
    const engine::Vec3 from = self.Position();
    self.SetPosition(from + Walk(step));
    TouchGatesOnTheWay(from);
    if (_crowdController) _crowdController->MakeDue(dt);
}

void FirstCharacter::Run(engine::Transform& target) {
    engine::Transform& self = transform();
    const float dt = time().deltaTime;
    const engine::Vec3 p = framework::VectorExtensionMethods::SetY(target.Position(), self.Position().y);
    framework::ExtensionMethods::LookAtSlow(self, p, kTurnSpeed);
    // The first frame of a pull measures from where the leader stands, not from the world origin.
    if (!_hasOldPosition) {
        oldPosition = self.Position();
        _hasOldPosition = true;
    }
    speedPerSec = dt > 0 ? glm::distance(oldPosition, self.Position()) / dt : 0;
    oldPosition = self.Position();
    if (_crowdController) _crowdController->RunUpdate(speedPerSec);
}

// With no obstacle layer or no collider on the leader there is nothing to test against, and the
// motion comes back whole.
engine::Vec3 FirstCharacter::Walk(const engine::Vec3& motion) {
    const uint32_t obstacles = engine().layers().GetMask({kObstacleLayer});
    const auto* body = object().GetComponent<engine::Collider>();
    if (!obstacles || !body) return motion;
    // Sideways pushes only: the leader walks on the ground whatever the obstacle's shape.
    return engine().physics().SlideMove(body->ComputeWorldShape(), motion, obstacles, true,
                                        body->AttachedRigidBody());
}

void FirstCharacter::TouchGatesOnTheWay(const engine::Vec3& from) {
    const auto* body = object().GetComponent<engine::Collider>();
    if (!body) return;
    const engine::Vec3 motion = transform().Position() - from;
    const float length = glm::length(motion);
    if (length <= 0) return;
    // The collider where the move began, swept to where it ended in steps of a quarter of its radius, checked
    // as spheres along its axis: a gate anywhere on the way is touched, however far one frame goes.
    const physics::WorldShape shape = body->ComputeWorldShape().Translated(-motion);
    std::vector<engine::Vec3> centres;
    float radius = shape.radius;
    switch (shape.kind) {
        case physics::ShapeKind::Capsule:
            centres = {shape.p0, (shape.p0 + shape.p1) * 0.5f, shape.p1};
            break;
        case physics::ShapeKind::Sphere:
            centres = {shape.center};
            break;
        case physics::ShapeKind::Box:
            centres = {shape.center};
            radius = glm::length(shape.halfExtents);
            break;
    }
    if (radius <= 0) return;
    const int steps = static_cast<int>(std::ceil(length / (radius * 0.25f)));
    for (int i = 1; i <= steps; ++i) {
        const engine::Vec3 along = motion * (static_cast<float>(i) / static_cast<float>(steps));
        for (const engine::Vec3& c : centres)
            for (engine::Collider* other : engine().physics().OverlapSphere(c + along, radius))
                if (other->IsTrigger && other->IsInWorld())
                    if (Multiplier* gate = other->object().GetComponent<Multiplier>()) ApplyGate(*gate);
    }
}

void FirstCharacter::StopRun() {
    if (_animator) _animator->SetTrigger("Idle");
    if (_crowdController) _crowdController->StopRun();
}

// Also reports the side as finished, once per call, so this belongs at the end of a leader's run.
void FirstCharacter::DetachRope() {
    if (_bodyRope) _bodyRope->DisableRope();
    if (CharactersSystem) CharactersSystem->AddFinishedCharacter(Type);
}

void FirstCharacter::StartRunToFinalPoint(const engine::Vec3& finalPoint, const engine::Vec3& lookPosition) {
    StartRoutine(RunToFinalPointCor(finalPoint, lookPosition));
}

// The points are taken by value because the routine outlives its caller's arguments: lookPosition
// is still needed after the wait.
engine::Routine FirstCharacter::RunToFinalPointCor(engine::Vec3 finalPoint, engine::Vec3 lookPosition) {
    const float cam2Time = TuningOf(Configs).Cam2Time;
    // The walk takes four fifths of Cam2Time: with the default 3 s that is 2.4 s, and the last 0.6
    // s has room for the half-second turn.
    const float walk = cam2Time * 0.8f;
    tween::Move(transform(), finalPoint, walk);
    tween::LookAt(transform(), finalPoint, 0.1f);
    if (_animator) _animator->SetTrigger("Run");
    co_await engine::WaitSeconds(walk);
    if (_animator) _animator->SetTrigger("Idle");
    tween::LookAt(transform(), lookPosition, 0.5f);
}

void FirstCharacter::SetVictory() {
    if (_animator) _animator->SetTrigger("Victory");
}

void FirstCharacter::SetDefeat() {
    if (_animator) _animator->SetTrigger("Defeat");
}

void FirstCharacter::ApplyGate(Multiplier& gate) {
    CrowdController* crowd = _crowdController.Get();
    // A gate acts once, on the first leader that touches it.
    if (!crowd || gate.IsUsed()) return;
    switch (gate.Type) {
        case MultiplierType::Subtract:
            for (int i = 0; i < gate.Value; ++i)
                crowd->DeleteCharacter();
            break;
        case MultiplierType::Add:
            for (int i = 0; i < gate.Value; ++i)
                crowd->AddCharacter();
            break;
        case MultiplierType::Multiply: {
            // Followers still waiting to appear do not count; the leader does.
            const int size = CrowdSize();
            // Past kMaxFollowers the crowd makes no more; asking for more only costs time.
            const long long n =
                std::min<long long>(static_cast<long long>(size) * gate.Value - size, kMaxFollowers);
            for (long long i = 0; i < n; ++i)
                crowd->AddCharacter();
            break;
        }
        case MultiplierType::Divide: {
            if (gate.Value < 1)
                throw std::out_of_range("gate " + gate.object().Path() + " divides by " +
                                        std::to_string(gate.Value) + "; a dividing gate needs 2 or more");
            // The crowd the player is owed counts: followers still to appear are divided with the others,
            // and go first.
            const int followers = crowd->CrowdSize() + crowd->CharactersToInstantiate();
            int remove = followers - followers / gate.Value;
            remove -= crowd->ForgetCharacters(remove);
            for (int i = 0; i < remove; ++i)
                crowd->DeleteCharacter();
            break;
        }
        default:
            throw std::out_of_range("gate " + gate.object().Path() + " has an unknown type " +
                                    std::to_string(static_cast<int>(gate.Type)));
    }
    engine().audio().Play(Hurts(gate.Type) ? sounds::GateShrink : sounds::GateGrow);
    gate.Disable();
}

// Colliders whose object has no Multiplier are ignored.
void FirstCharacter::OnTriggerEnter(engine::Collider& other) {
    if (Multiplier* gate = other.object().GetComponent<Multiplier>()) ApplyGate(*gate);
}

}  // namespace haul::game
