/*
 * Turns the gap between the stored clock reading and the present one into OnMissing calls on each
 * update, then stores the present reading for the next comparison.
 */
#include "framework/utils/missing_detector.h"

#include <algorithm>
#include <utility>

namespace haul::framework {

MissingDetector::MissingDetector(SavableAPI& savableApi, TimeService& timeService, uint16_t saveId,
                                 LocalClock clock)
    : _savableApi(savableApi), _timeService(timeService), _id(saveId), _clock(std::move(clock)) {
    // A caller can pass an empty function, which would throw when OnUpdate calls it.
    if (!_clock) _clock = DateTime::Now;
    _timeService.Register(this);
}

// Without this the service would keep calling a dead object.
MissingDetector::~MissingDetector() {
    _timeService.UnRegister(this);
}

void MissingDetector::Register(IMissingHandler* handler) {
    if (handler) _list.push_back(handler);
}

void MissingDetector::UnRegister(IMissingHandler* handler) {
    auto found = std::find(_list.begin(), _list.end(), handler);
    if (found != _list.end()) _list.erase(found);
}

void MissingDetector::OnUpdate(float deltaTime) {
    (void)deltaTime;
    const int64_t now = _clock().Ticks;
    const int64_t last = _savableApi.GetLong(_id, now);
    const double gap = SecondsBetween(last, now);
    if (gap > 1.0) FireMissingEvent(gap);
    _savableApi.SaveLong(_id, now);
}

void MissingDetector::FireMissingEvent(double secondsMissing) {
    // Indexing with a fresh size check stays valid when a handler registers another during
    // OnMissing; the newcomer is called in the same pass.
    for (size_t i = 0; i < _list.size(); ++i)
        _list[i]->OnMissing(secondsMissing);
}

}  // namespace haul::framework
