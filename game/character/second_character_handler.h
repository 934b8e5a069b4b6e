#pragma once
// A follower of a crowd: it chases one follow target (the follower ahead of it, or the crowd controller for the
// first one), plays its run, idle and dance animations, and is moved again by the battle.

#include "platform/engine/components/animator.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/transform.h"
#include "platform/tween/tween_handle.h"

namespace haul::game {

class Configs;

class SecondCharacterHandler : public engine::Behaviour {
    HAUL_COMPONENT(SecondCharacterHandler, engine::Behaviour);

public:
    // Stores both, looks up the animator on this object and lets the follower come into view with a scale
    // shake (InstantiateScaleTime seconds, strength 0.5 on y only, 6 vibrations, randomness 100, fading out).
    // A follower taken back from the pool mid-shake drops the old shake and starts from its own scale.
    void Init(engine::Transform& followTarget, Configs& configs);
    void StartRun();
    void StopRun();
    // One chasing step towards the follow target at `speed` (the leader's measured speed).
    void Run(float speed);
    // The same with the frame time and the spacing given, for callers that step a whole file at once. With
    // `way`, the follower heads there (a point of the trail between it and its target) at the speed its gap to
    // the target asks for.
    void RunStep(float speed, float deltaTime, float spacing, const engine::Vec3* way = nullptr);
    void OnWake() override {
        _self = &transform();
        _restScale = transform().LocalScale();
    }
    // The spacing of the file (SecondCharactersOffset), never 0.
    static float Spacing(const Configs* configs);
    void SetVictory();

    engine::Transform* Transform() const { return _transform.Get(); }
    engine::Transform* FollowTarget() const { return _followTarget.Get(); }
    bool IsRunning() const { return _isRun; }

private:
    engine::Ref<engine::Transform> _followTarget;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<Configs> _configs;
    engine::Ref<engine::Transform> _transform;
    // This follower's own transform, which lives exactly as long as the follower.
    engine::Transform* _self = nullptr;
    bool _isRun = false;
    engine::Vec3 _restScale{1};
    tween::TweenHandle _shake;
};

}  // namespace haul::game
