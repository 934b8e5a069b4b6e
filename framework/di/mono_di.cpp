#include "framework/di/mono_di.h"

#include "framework/di/injected_mono.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace haul::framework {

namespace {

// The container found last in an engine's scene: the engine's, so that it outlives the scene as a cache
// and two engines never take each other's.
struct ContainerCache {
    engine::Ref<MonoDI> instance;
};

void CollectBehaviours(engine::SceneObject& object, std::vector<InjectionEntry>& out, bool& singleMonoFound) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& c : object.Components()) {
        if (!c->Is<engine::Behaviour>()) continue;
        if (c->Is<SingleMono>()) singleMonoFound = true;
        out.push_back(InjectionEntry{c->Class().Id(), engine::Ref<engine::Component>(c.get()), nullptr});
    }
    for (engine::Transform* child : object.transform().Children())
        CollectBehaviours(child->object(), out, singleMonoFound);
}

}  // namespace

MonoDI::MonoDI() {
    // The start pass must run before any other component's first frame of the scene.
    SetExecutionOrder(-1000);
}

MonoDI::~MonoDI() = default;

MonoDI* MonoDI::Instance(engine::Scene& scene) {
    engine::Ref<MonoDI>& cached = scene.engine().extensions().Get<ContainerCache>().instance;
    if (MonoDI* current = cached.Get(); current && &current->scene() == &scene) return current;
    MonoDI* found = scene.FindComponent<MonoDI>();
    cached = found;
    if (found) found->Init();
    return found;
}

void MonoDI::Init() {
    _toInject.clear();
    bool singleMonoInSystemObject = false;
    CollectBehaviours(object(), _toInject, singleMonoInSystemObject);
    if (singleMonoInSystemObject) engine().log().Error(kSingleMonoInSystemObject);
    for (SingleMono* single : scene().FindComponents<SingleMono>()) {
        _toInject.push_back(
            InjectionEntry{single->Class().Id(), engine::Ref<engine::Component>(single), nullptr});
    }
    _bus = std::make_unique<framework::SignalBus>(engine().log(), &framework::SignalTaps::Of(engine()));
    _toInject.push_back(InjectionEntry{engine::TypeIdOf<framework::SignalBus>(), {}, _bus.get()});
}

void MonoDI::FixDependencies(InjectedMono& injectedMono) {
    _generalInstaller.Inject(injectedMono, _toInject);
    if (_pass == Pass::Collecting || _pass == Pass::FirstPhase) {
        // Woken during the first phase: the running pass picks it up (it walks the list by index).
        _injectOnStart.emplace_back(&injectedMono);
        return;
    }
    StartComponent(injectedMono, true);
    if (engine::Ref<InjectedMono>(&injectedMono)) StartComponent(injectedMono, false);
}

void MonoDI::StartComponent(InjectedMono& component, bool firstPhase) {
    // One failing component must not keep the others from starting.
    try {
        if (firstPhase)
            component.OnSyncStart();
        else
            component.OnSyncStartInternal();
    } catch (...) {
        component.engine().log().CurrentException(
            std::string(firstPhase ? "OnSyncStart" : "OnSyncAfterStart") + " of " + component.Describe());
    }
}

void MonoDI::OnFirstFrame() {
    if (_wasStart) return;
    _pass = Pass::FirstPhase;
    for (size_t i = 0; i < _injectOnStart.size(); ++i) {
        if (InjectedMono* c = _injectOnStart[i].Get()) StartComponent(*c, true);
    }
    _pass = Pass::SecondPhase;
    for (size_t i = 0; i < _injectOnStart.size(); ++i) {
        if (InjectedMono* c = _injectOnStart[i].Get()) StartComponent(*c, false);
    }
    _pass = Pass::Started;
    _wasStart = true;
    _injectOnStart.clear();
}

}  // namespace haul::framework
