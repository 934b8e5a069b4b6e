#include "framework/di/slots.h"

namespace haul::framework {
namespace detail {
namespace {
thread_local std::vector<SlotBase*>* g_constructing = nullptr;
}
std::vector<SlotBase*>* ConstructingSlots() { return g_constructing; }
void SetConstructingSlots(std::vector<SlotBase*>* slots) { g_constructing = slots; }
}  // namespace detail

SlotBase::SlotBase(Kind kind) : _kind(kind) {
    // Slots are members of an InjectedMono: its base part was constructed just before them.
    if (auto* slots = detail::ConstructingSlots()) slots->push_back(this);
}

}  // namespace haul::framework
