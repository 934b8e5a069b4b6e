#include "framework/signals/signal_bus.h"

#include <atomic>
#include <string>

#include "platform/engine/engine.h"

namespace haul::framework {
namespace detail {
int NextSignalTypeId() {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

SignalTaps& SignalTaps::Of(engine::Engine& engine) {
    return engine.extensions().Get<SignalTaps>();
}

int SignalTaps::Add(Tap tap) {
    const int id = _nextId++;
    _taps.push_back(Entry{id, std::make_unique<Tap>(std::move(tap))});
    ++_live;
    return id;
}

void SignalTaps::Remove(int id) {
    for (auto it = _taps.begin(); it != _taps.end(); ++it) {
        if (it->id != id) continue;
        --_live;
        // A tap may remove itself while it runs: it goes once the delivery is over.
        if (_delivering > 0)
            it->id = 0;
        else
            _taps.erase(it);
        return;
    }
}

void SignalTaps::Deliver(std::string_view type, const SignalFields& fields) {
    ++_delivering;
    // The taps there when the signal was fired, by index (a tap may add or remove one); each is held by
    // pointer, so one added meanwhile moves none.
    const size_t count = _taps.size();
    for (size_t i = 0; i < count; ++i)
        if (_taps[i].id != 0) (*_taps[i].tap)(type, fields);
    if (--_delivering == 0 && _live != _taps.size())
        std::erase_if(_taps, [](const Entry& entry) { return entry.id == 0; });
}

SignalTaps& SignalBus::NoTaps() {
    static SignalTaps none;
    return none;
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
