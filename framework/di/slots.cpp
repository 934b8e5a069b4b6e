/*
 * Collects slots through a per-thread pointer: while it is set, each slot built on that thread
 * appends itself to the list, in declaration order for members; while it is null, a slot registers
 * nowhere.
 */
#include "framework/di/slots.h"

#include "platform/engine/components/registry.h"
#include "platform/engine/engine.h"

namespace haul::framework {
namespace detail {
namespace {
thread_local std::vector<SlotBase*>* g_constructing = nullptr;
}
std::vector<SlotBase*>* ConstructingSlots() {
    return g_constructing;
}
void SetConstructingSlots(std::vector<SlotBase*>* slots) {
    g_constructing = slots;
}
}  // namespace detail

SlotBase::SlotBase(Kind kind, FillFn fill, IsSetFn isSet, TypeFn type, SlotNeed need, const char* typeName)
    : _kind(kind), _need(need), _fill(fill), _isSet(isSet), _type(type), _typeName(typeName) {
    // Slots are members of an InjectedMono: its base part was constructed just before them.
    if (auto* slots = detail::ConstructingSlots()) slots->push_back(this);
}

void SlotBase::FillByName(SlotBase& self, engine::SceneObject& owner,
                          const std::vector<InjectionEntry>& injection) {
    const engine::ComponentRegistry& registry = owner.scene().engine().components();
    for (const InjectionEntry& entry : injection) {
        // Plain services and destroyed components have an empty reference here, so they can't
        // match by name.
        if (!entry.component) continue;
        const engine::ComponentType* type = registry.Find(entry.type);
        if (!type || type->name != self._typeName) continue;
        // The first match wins; with no match the slot keeps the component it held.
        self._component = entry.component;
        return;
    }
}

}  // namespace haul::framework
