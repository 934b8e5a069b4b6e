#pragma once
// InjectedMono: base of every game component. When the engine wakes it, it registers with the scene's container
// (MonoDI), which fills its slots and runs its start hooks: before the scene's first frame for everything that
// woke at scene load (every OnSyncStart, then every OnSyncAfterStart), at once for components that wake later.

#include <vector>

#include "framework/di/slots.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/transform.h"

namespace haul::framework {

class SignalBus;
class SceneProgression;
// The name SceneProgression is registered under.
inline constexpr const char* kSceneProgressionTypeName = "SceneProgression";
class WaitSystem;
class GeneralInstaller;

namespace detail {
// Opens slot registration for the component under construction; a base of InjectedMono so that it is built
// before any slot member.
class SlotRegistry {
protected:
    SlotRegistry() { SetConstructingSlots(&_slots); }
    void CloseRegistration() {
        if (ConstructingSlots() == &_slots) SetConstructingSlots(nullptr);
    }
    std::vector<SlotBase*> _slots;
    friend class haul::framework::GeneralInstaller;
};
}  // namespace detail

class InjectedMono : public engine::Behaviour, private detail::SlotRegistry {
    HAUL_COMPONENT(InjectedMono, engine::Behaviour);

public:
    ~InjectedMono() override;

    // The component's own transform, cached at wake (after the container's work).
    engine::Transform* Transform() const { return _transform.Get(); }
    // The object's world position, read live.
    engine::Vec3 Position() const;

    virtual void OnSyncStart() {}
    virtual void OnSyncAfterStart() {}
    // Started on this component right after OnSyncAfterStart; the base waits one frame and ends.
    virtual engine::Routine OnSyncLastCallRoutine();
    void OnSyncStartInternal();

    void OnWake() final;

    const std::vector<SlotBase*>& Slots() const { return _slots; }

protected:
    InjectedMono();
    void OnAttached() override { CloseRegistration(); }

    In<framework::SignalBus> SignalBus;
    // The level progression is an injected component itself, one library up: found by its registered name.
    NamedIn<framework::SceneProgression> _sceneProgression{kSceneProgressionTypeName};
    In<framework::WaitSystem> WaitSystem;
    // The scene's main camera at wake.
    engine::Ref<engine::Camera> Camera;

private:
    friend class GeneralInstaller;
    engine::Ref<engine::Transform> _transform;
};

// An injected component that the container finds scene-wide and offers to the In slots of every component;
// meant for components outside the system object.
class SingleMono : public InjectedMono {
    HAUL_COMPONENT(SingleMono, InjectedMono);

protected:
    SingleMono() = default;
};

}  // namespace haul::framework
