#include "framework/di/slots.h"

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

SlotBase::SlotBase(Kind kind, FillFn fill, IsSetFn isSet, TypeFn type, SlotNeed need)
    : _kind(kind), _need(need), _fill(fill), _isSet(isSet), _type(type) {
    // Slots are members of an InjectedMono: its base part was constructed just before them.
    if (auto* slots = detail::ConstructingSlots()) slots->push_back(this);
}

}  // namespace haul::framework
