#include "framework/di/injected_mono.h"

#include "framework/di/mono_di.h"
#include "framework/runtime/wait_system.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace haul::framework {

InjectedMono::InjectedMono() = default;
InjectedMono::~InjectedMono() = default;

engine::Vec3 InjectedMono::Position() const {
    return transform().Position();
}

engine::Routine InjectedMono::OnSyncLastCallRoutine() {
    co_await engine::NextFrame{};
}

void InjectedMono::OnSyncStartInternal() {
    OnSyncAfterStart();
    // A component whose object was hidden during the start pass (a panel) has no routine to run.
    if (object().ActiveInHierarchy()) StartRoutine(OnSyncLastCallRoutine());
}

void InjectedMono::OnWake() {
    if (MonoDI* container = MonoDI::Instance()) {
        container->FixDependencies(*this);
    } else {
        static uint64_t warnedScene = 0;
        if (warnedScene != scene().Serial()) {
            warnedScene = scene().Serial();
            engine::Log::Warning("scene " + scene().Name() +
                                 " has injected components but no active MonoDI: " + Describe() +
                                 " and the others stay unwired");
        }
    }
    // Only now: a component that wakes after the start pass ran its start hooks above without these.
    _transform = &transform();
    Camera = engine::Camera::Main();
}

}  // namespace haul::framework
