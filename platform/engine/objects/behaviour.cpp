/*
 * Moves a behaviour through waking, enabling and disabling, and hands routine, time and input
 * requests on to the engine. Activate, Deactivate and SetEnabled all go through CallEnable and
 * CallDisable, whose shared _enableCalled flag keeps the two callbacks alternating. Each flip also
 * refreshes the scene's dispatch entries.
 */
#include "platform/engine/objects/behaviour.h"

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"

namespace haul::engine {

namespace {
template <class F>
void Guarded(Behaviour& b, const char* phase, F&& call) {
    // A throwing callback is logged and goes no further, so the state change around it still
    // completes.
    try {
        call();
    } catch (...) {
        b.engine().log().CurrentException(std::string(phase) + " of " + b.Describe());
    }
}
}  // namespace

bool Behaviour::IsActiveAndEnabled() const {
    return _enabled && object().ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before the wake, or while the object is inactive, only the flag changes; Activate reads it
    // later.
    if (!_woken || !object().ActiveInHierarchy() || _destroyed) return;
    if (enabled)
        CallEnable();
    else
        CallDisable();
}

void Behaviour::Activate() {
    if (_destroyed || scene().IsBuilding()) return;
    if (!_woken) {
        // Set before OnWake runs, so a nested activation cannot wake it twice.
        _woken = true;
        if (_callbacks & callback::Wake) Guarded(*this, "OnWake", [&] { OnWake(); });
        // The wake may have deactivated the object or disabled this behaviour.
        if (!object().ActiveInHierarchy()) return;
    }
    if (_enabled) CallEnable();
}

void Behaviour::Deactivate() {
    if (!_woken) return;
    CallDisable();
    // Disabling alone leaves routines running; only deactivation stops them here.
    engine().routines().StopAllOwnedBy(Handle());
}

void Behaviour::CallEnable() {
    if (_enableCalled) return;
    _enableCalled = true;
    scene().RefreshDispatch(*this);
    if (_callbacks & callback::Enable) Guarded(*this, "OnEnable", [&] { OnEnable(); });
    // Enabling again before or after the first frame adds no second queue entry.
    if (!_hadFirstFrame && !_firstFramePending) scene().QueueFirstFrame(this);
}

void Behaviour::CallDisable() {
    if (!_enableCalled) return;
    _enableCalled = false;
    scene().RefreshDispatch(*this);
    if (_callbacks & callback::Disable) Guarded(*this, "OnDisable", [&] { OnDisable(); });
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return engine().routines().Start(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
    engine().routines().Stop(handle);
}
bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
    return engine().routines().IsRunning(handle);
}
void Behaviour::StopAllRoutines() {
    engine().routines().StopAllOwnedBy(Handle());
}

Time& Behaviour::time() const {
    return engine().time();
}
Input& Behaviour::input() const {
    return engine().input();
}

}  // namespace haul::engine
