/*
 * Logs each fired trigger with its frame and, when the name is a pose's, switches the pose and
 * notes the game time that PoseTime counts from.
 */
#include "platform/engine/components/animator.h"

#include "platform/engine/engine.h"

namespace haul::engine {

void Animator::SetTrigger(const std::string& name) {
    const Time& t = time();
    _triggers.push_back(FiredTrigger{name, t.frameCount});
    static const std::pair<const char*, AnimatorPose> kPoses[] = {
        {"Idle", AnimatorPose::Idle},     {"Run", AnimatorPose::Run},     {"Victory", AnimatorPose::Victory},
        {"Defeat", AnimatorPose::Defeat}, {"Dance", AnimatorPose::Dance},
    };
    for (const auto& [poseName, pose] : kPoses) {
        // Firing the current pose again leaves its clock running, unless the component is
        // disabled, when the pose restarts; other names are just logged.
        if (name == poseName && (pose != _pose || !Enabled())) {
            _pose = pose;
            _poseStart = t.time;
        }
    }
}

size_t Animator::TriggerCount(const std::string& name) const {
    size_t n = 0;
    for (const auto& t : _triggers)
        n += t.name == name;
    return n;
}

float Animator::PoseTime() const {
    return static_cast<float>(time().time - _poseStart);
}

}  // namespace haul::engine
