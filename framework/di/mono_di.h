#pragma once
// MonoDI: the scene's injection container, on the scene's system object. It is found by the first injected
// component that wakes; it then builds the injection list once for the scene:
//   1. every behaviour on the container's object and its active descendants, depth-first (the services);
//   2. every active SingleMono of the scene, root by root, depth-first;
//   3. the scene's new SignalBus.
// A component that wakes before the container's first frame is filled and queued; in the container's first
// frame every queued component runs OnSyncStart, then every one runs OnSyncAfterStart (and its last-call
// routine). A component that wakes later is filled and started at once.

#include <memory>
#include <vector>

#include "framework/di/general_installer.h"
#include "framework/di/slots.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::framework {

class InjectedMono;
class SignalBus;

class MonoDI : public engine::Behaviour {
    HAUL_COMPONENT(MonoDI, engine::Behaviour);

public:
    static constexpr const char* kSingleMonoInSystemObject =
        "a SingleMono sits in the system object below the MonoDI container; SingleMono is for components outside "
        "the system object, use a regular InjectedMono component there instead";

    MonoDI();
    ~MonoDI() override;

    // The scene's container; nullptr when the scene has none. The engine keeps the one found last (its
    // extension store), so the search and Init run once for a scene.
    static MonoDI* Instance(engine::Scene& scene);

    void FixDependencies(InjectedMono& injectedMono);

    const std::vector<InjectionEntry>& InjectionList() const { return _toInject; }
    framework::SignalBus* Bus() const { return _bus.get(); }
    bool WasStart() const { return _wasStart; }

    void OnFirstFrame() override;  // the start pass

private:
    void Init();
    static void StartComponent(InjectedMono& component, bool firstPhase);

    enum class Pass { Collecting, FirstPhase, SecondPhase, Started };

    std::vector<InjectionEntry> _toInject;
    GeneralInstaller _generalInstaller;
    std::vector<engine::Ref<InjectedMono>> _injectOnStart;
    bool _wasStart = false;
    Pass _pass = Pass::Collecting;
    std::unique_ptr<framework::SignalBus> _bus;
};

}  // namespace haul::framework
