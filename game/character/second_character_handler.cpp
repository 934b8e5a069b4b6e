#include "game/character/second_character_handler.h"

#include <algorithm>
#include <cmath>

#include "game/config/general_configs.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace haul::game {

void SecondCharacterHandler::Init(engine::Transform& followTarget, Configs& configs) {
    _followTarget = &followTarget;
    _configs = &configs;
    _animator = object().GetComponent<engine::Animator>();
    const float seconds = TuningOf(&configs).InstantiateScaleTime;
    _shake.Kill();
    transform().SetLocalScale(_restScale);
    _shake = tween::ShakeScale(transform(), seconds, engine::Vec3(0, 0.5f, 0), 6, 100, true);
    _transform = &transform();
    _self = &transform();
}

void SecondCharacterHandler::StartRun() {
    if (_isRun) return;
    _isRun = true;
    if (_animator) _animator->SetTrigger("Run");
}

void SecondCharacterHandler::StopRun() {
    if (!_isRun) return;
    _isRun = false;
    if (_animator) _animator->SetTrigger("Idle");
}

float SecondCharacterHandler::Spacing(const Configs* configs) {
    const float offset = TuningOf(configs).SecondCharactersOffset;
    return offset > 0 ? offset : 1e-6f;  // the spacing must be positive; never divide by zero
}

void SecondCharacterHandler::Run(float speed) {
    RunStep(speed, time().deltaTime, Spacing(_configs.Get()));
}

void SecondCharacterHandler::RunStep(float speed, float deltaTime, float spacing, const engine::Vec3* way) {
    engine::Transform* target = _followTarget.Get();
    if (!target) return;
    engine::Transform& self = *_self;
    const engine::Vec3 goal = target->Position();
    const engine::Vec3 position = self.Position();
    const float gap = glm::distance(position, goal);
    // Proportional to the gap, so each gap settles at the spacing; capped so that a follower far behind does not
    // jump.
    const float step = std::min(gap / spacing * deltaTime * speed, 0.5f);
    self.SetPosition(engine::MoveTowards(position, way ? *way : goal, step));
    const engine::Quat rotation = self.Rotation();
    const engine::Quat targetRotation = target->Rotation();
    // Most steps of a run face where the one ahead faces already; spare them the interpolation.
    if (std::fabs(glm::dot(rotation, targetRotation)) < 0.999999f)
        self.SetRotation(engine::Slerp(rotation, targetRotation, step));
}

void SecondCharacterHandler::SetVictory() {
    if (_animator) _animator->SetTrigger("Dance");
}

}  // namespace haul::game
