#pragma once
// Behaviour: a component with an enabled flag and the engine's callbacks. The engine calls, per frame and in this
// order: OnFirstFrame (once, before the first OnFrame), OnPhysicsStep (per fixed step), OnTriggerEnter,
// OnFrame, then resumes routines, advances tweens, calls OnAfterUpdates, renders and calls OnImmediateGui.
// OnWake and OnEnable run when the object becomes active (at scene load, activation or creation); OnDisable when
// it is deactivated or the behaviour is disabled; OnDestroy when it is destroyed.
//
// The callbacks are public so the engine can tell at compile time which ones a class overrides and skip the
// others; override them as public members.

#include <cstdint>
#include <type_traits>

#include "platform/engine/objects/component.h"
#include "platform/engine/time/routine.h"

namespace haul::engine {

class Collider;
struct Time;
class Input;

namespace callback {
enum : uint32_t {
    Wake = 1u << 0,
    Enable = 1u << 1,
    FirstFrame = 1u << 2,
    FirstFrameRoutine = 1u << 3,
    Frame = 1u << 4,
    AfterUpdates = 1u << 5,
    PhysicsStep = 1u << 6,
    TriggerEnter = 1u << 7,
    Disable = 1u << 8,
    Destroy = 1u << 9,
    ImmediateGui = 1u << 10,
    All = (1u << 11) - 1,
};
}  // namespace callback

class Behaviour : public Component {
    HAUL_COMPONENT(Behaviour, Component);

public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Runs the routine's first step inside this call; later steps run in the routine phase of later frames.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    bool IsRoutineRunning(RoutineHandle handle) const;
    void StopAllRoutines();

    Time& time() const;
    Input& input() const;

    int ExecutionOrder() const { return _executionOrder; }
    uint32_t Callbacks() const { return _callbacks; }
    bool IsWoken() const { return _woken; }
    bool HadFirstFrame() const { return _hadFirstFrame; }

    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    // A first frame that runs as a routine; started on this behaviour right after OnFirstFrame.
    virtual Routine OnFirstFrameRoutine() { return {}; }
    virtual void OnFrame() {}
    virtual void OnAfterUpdates() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnImmediateGui() {}

protected:
    Behaviour() = default;
    // Lower runs first within a lifecycle phase (first frames); equal orders keep creation order.
    void SetExecutionOrder(int order) { _executionOrder = order; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    void Activate();    // the object became active in the hierarchy (or the behaviour was added to one)
    void Deactivate();  // the object became inactive in the hierarchy
    void CallEnable();
    void CallDisable();

    uint32_t _callbacks = callback::All;
    int _executionOrder = 0;
    bool _enabled = true;
    bool _woken = false;
    bool _enableCalled = false;  // OnEnable ran without a matching OnDisable yet
    bool _hadFirstFrame = false;
    bool _firstFramePending = false;
    bool _destroyed = false;
    // Where the scene lists this behaviour: in creation order, and per frame phase it overrides.
    static constexpr uint32_t kNoSlot = ~0u;
    static constexpr int kDispatchPhases = 4;
    uint32_t _sceneSlot = kNoSlot;
    uint32_t _dispatchSlot[kDispatchPhases] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};
};

// Which callbacks T overrides, read off the member pointer types: a callback that T does not override still has
// the type of Behaviour's. A callback that is not accessible from here counts as overridden.
template <class T>
constexpr uint32_t CallbacksOf() {
    uint32_t mask = 0;
#define HAUL_CALLBACK_BIT(name, bit)                                                                \
    if constexpr (requires { &T::name; }) {                                                         \
        if constexpr (!std::is_same_v<decltype(&T::name), decltype(&Behaviour::name)>) mask |= bit; \
    } else {                                                                                        \
        mask |= bit;                                                                                \
    }
    HAUL_CALLBACK_BIT(OnWake, callback::Wake)
    HAUL_CALLBACK_BIT(OnEnable, callback::Enable)
    HAUL_CALLBACK_BIT(OnFirstFrame, callback::FirstFrame)
    HAUL_CALLBACK_BIT(OnFirstFrameRoutine, callback::FirstFrameRoutine)
    HAUL_CALLBACK_BIT(OnFrame, callback::Frame)
    HAUL_CALLBACK_BIT(OnAfterUpdates, callback::AfterUpdates)
    HAUL_CALLBACK_BIT(OnPhysicsStep, callback::PhysicsStep)
    HAUL_CALLBACK_BIT(OnTriggerEnter, callback::TriggerEnter)
    HAUL_CALLBACK_BIT(OnDisable, callback::Disable)
    HAUL_CALLBACK_BIT(OnDestroy, callback::Destroy)
    HAUL_CALLBACK_BIT(OnImmediateGui, callback::ImmediateGui)
#undef HAUL_CALLBACK_BIT
    return mask;
}

}  // namespace haul::engine
