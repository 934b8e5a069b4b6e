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
    s_tap = installed ? &installed : nullptr;
}

void SignalBus::ReportListenerFailure(std::string_view signal) {
    engine::Log::CurrentException("listener of " + std::string(signal) + " failed");
}

void SignalBus::Clear() {
    if (_delivering > 0) {
        for (auto& list : _dictionary)
            if (list) _retired.push_back(std::move(list));
    }
    _dictionary.clear();
}

}  // namespace haul::framework
