#include "framework/di/injected_mono.h"

#include "framework/di/mono_di.h"
#include "framework/runtime/wait_system.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"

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
    if (MonoDI* container = MonoDI::Instance(scene())) {
        container->FixDependencies(*this);
    } else {
        // Once per scene: the scene keeps whether it was told.
        struct MissingContainerWarning {
            bool given = false;
        };
        if (auto& warning = scene().extensions().Get<MissingContainerWarning>(); !warning.given) {
            warning.given = true;
            engine().log().Warning("scene " + scene().Name() +
                                   " has injected components but no active MonoDI: " + Describe() +
                                   " and the others stay unwired");
        }
    }
    // Only now: a component that wakes after the start pass ran its start hooks above without these.
    _transform = &transform();
    Camera = engine::Camera::Main(scene());
}

}  // namespace haul::framework
