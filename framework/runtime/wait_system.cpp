/*
 * Each public call starts a coroutine that suspends once and then hands the callback to a shared
 * guard, which checks the receiver at that later moment, not when the wait was requested.
 */
#include "framework/runtime/wait_system.h"

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace haul::framework {

engine::RoutineHandle WaitSystem::WaitRoutine(float seconds, engine::Action callBack) {
    return StartRoutine(WaitRoutine_internal(seconds, callBack));
}

engine::RoutineHandle WaitSystem::WaitFrameRoutine(engine::Action callBack) {
    return StartRoutine(WaitFrameRoutine_internal(callBack));
}

// The callback is taken by value so that the coroutine frame holds its own copy across the
// suspension; a reference could dangle by then.
engine::Routine WaitSystem::WaitRoutine_internal(float seconds, engine::Action callBack) {
    co_await engine::WaitSeconds(seconds);
    ValidateAndInvokeCallBack(callBack);
}

engine::Routine WaitSystem::WaitFrameRoutine_internal(engine::Action callBack) {
    co_await engine::NextFrame{};
    ValidateAndInvokeCallBack(callBack);
}

void WaitSystem::ValidateAndInvokeCallBack(const engine::Action& callBack) {
    if (!callBack.HasReceiver()) return;
    try {
        callBack();
    } catch (...) {
        engine().log().CurrentException("delayed callback failed");
    }
}

}  // namespace haul::framework
