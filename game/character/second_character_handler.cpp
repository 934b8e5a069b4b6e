#include "game/character/second_character_handler.h"

#include <algorithm>

#include "game/config/general_configs.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace haul::game {

void SecondCharacterHandler::Init(engine::Transform& followTarget, Configs& configs) {
    _followTarget = &followTarget;
    _configs = &configs;
    _animator = object().GetComponent<engine::Animator>();
    const float seconds = configs.GeneralConfigs ? configs.GeneralConfigs->InstantiateScaleTime : 3.0f;
    tween::ShakeScale(transform(), seconds, engine::Vec3(0, 0.5f, 0), 6, 100, true);
    _transform = &transform();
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

void SecondCharacterHandler::Run(float speed) {
    engine::Transform* target = _followTarget.Get();
    if (!target) return;
    float offset = _configs && _configs->GeneralConfigs ? _configs->GeneralConfigs->SecondCharactersOffset : 1.0f;
    if (!(offset > 0)) offset = 1e-6f;  // the spacing must be positive; never divide by zero
    engine::Transform& self = transform();
    const engine::Vec3 goal = target->Position();
    const float gap = glm::distance(self.Position(), goal);
    // Proportional to the gap, so each gap settles at the spacing; capped so that a follower far behind does not
    // jump.
    const float step = std::min(gap / offset * time().deltaTime * speed, 0.5f);
    self.SetPosition(engine::MoveTowards(self.Position(), goal, step));
    self.SetRotation(engine::Slerp(self.Rotation(), target->Rotation(), step));
}

void SecondCharacterHandler::SetVictory() {
    if (_animator) _animator->SetTrigger("Dance");
}

}  // namespace haul::game
