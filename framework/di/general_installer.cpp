#include "framework/di/general_installer.h"

#include "framework/di/injected_mono.h"

namespace haul::framework {

void GeneralInstaller::Inject(InjectedMono& to, const std::vector<InjectionEntry>& injection) const {
    engine::Ref<InjectedMono> alive(&to);
    for (SlotBase* slot : to._slots) {
        // Lookups on the component's object are skipped once it no longer exists.
        if (slot->SlotKind() != SlotBase::Kind::In && (!alive || to.object().IsDestroyRequested())) continue;
        slot->Fill(to.object(), injection);
    }
}

}  // namespace haul::framework
