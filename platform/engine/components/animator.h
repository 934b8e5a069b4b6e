#pragma once
// Animator: trigger parameters by name and the procedural pose the renderer shows. Every fired trigger is
// recorded (name and frame) so headless runs and tests can see what a character was told to do.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/objects/behaviour.h"

namespace haul::engine {

enum class AnimatorPose { Idle, Run, Victory, Defeat, Dance };

class Animator : public Behaviour {
    HAUL_COMPONENT(Animator, Behaviour);

public:
    struct FiredTrigger {
        std::string name;
        uint64_t frame;
    };

    // A trigger named after a pose ("Run", "Idle", "Victory", "Defeat", "Dance") switches to it.
    void SetTrigger(const std::string& name);
    const std::vector<FiredTrigger>& Triggers() const { return _triggers; }
    // Name of the last trigger fired, or "" before any.
    std::string LastTrigger() const { return _triggers.empty() ? std::string() : _triggers.back().name; }
    size_t TriggerCount(const std::string& name) const;

    AnimatorPose Pose() const { return _pose; }
    // Seconds of game time since the pose began; drives the procedural motion.
    float PoseTime() const;

private:
    AnimatorPose _pose = AnimatorPose::Idle;
    double _poseStart = 0;
    std::vector<FiredTrigger> _triggers;
};

}  // namespace haul::engine
