#pragma once
// WaitSystem: runs a callback later, after N seconds of game time or on the next frame. The waits run as
// routines on the wait system's own object, so a wait outlives the component that asked for it and ends with
// the scene. A callback whose receiver is gone is skipped; a failing one is logged and swallowed.

#include "platform/engine/core/delegate.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::framework {

class WaitSystem : public engine::Behaviour {
    HAUL_COMPONENT(WaitSystem, engine::Behaviour);

public:
    // The callback never runs inside this call, not even for 0 seconds.
    engine::RoutineHandle WaitRoutine(float seconds, engine::Action callBack);
    engine::RoutineHandle WaitFrameRoutine(engine::Action callBack);
    // Stops a pending wait by its handle; its callback will not run. Harmless for an ended wait.
    void Stop(engine::RoutineHandle handle) { StopRoutine(handle); }
    bool IsPending(engine::RoutineHandle handle) const { return IsRoutineRunning(handle); }

private:
    engine::Routine WaitRoutine_internal(float seconds, engine::Action callBack);
    engine::Routine WaitFrameRoutine_internal(engine::Action callBack);
    void ValidateAndInvokeCallBack(const engine::Action& callBack);
};

}  // namespace haul::framework
