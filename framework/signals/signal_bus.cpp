/*
 * Holds the parts of the bus that need no signal type: handing out type ids, installing the tap,
 * reporting failed listeners, and keeping lists dropped in mid-delivery until a later Sub or Clear
 * frees them.
 */
#include "framework/signals/signal_bus.h"

#include <string>

namespace haul::framework {
namespace detail {
int NextSignalTypeId() {
    static int next = 0;
    return next++;
}
}  // namespace detail

void SignalBus::SetTap(Tap tap) {
    static Tap installed;
    installed = std::move(tap);
    // An empty tap becomes a null pointer, which Fire tests before building any fields.
    s_tap = installed ? &installed : nullptr;
}

void SignalBus::ReportListenerFailure(std::string_view signal) {
    _log.CurrentException("listener of " + std::string(signal) + " failed");
}

void SignalBus::ReleaseRetired() {
    if (!_retired.empty()) std::erase_if(_retired, [](const auto& list) { return list->delivering == 0; });
}

void SignalBus::Clear() {
    ReleaseRetired();
    // A list that is being delivered must outlive its delivery.
    for (auto& list : _dictionary)
        if (list && list->delivering > 0) _retired.push_back(std::move(list));
    _dictionary.clear();
}

}  // namespace haul::framework
