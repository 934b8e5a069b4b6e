#pragma once
// Measures wall-clock time that passes while the game is not ticking. Every tick stores the current local
// time in the store's long table; a tick that finds more than one second since the stored time reports the
// gap to the handlers first (the game was paused in the background, or closed and started again).

#include <cstdint>
#include <vector>

#include "framework/persistence/savable_api.h"
#include "framework/utils/date_time.h"
#include "framework/utils/time_service.h"

namespace haul::framework {

class IMissingHandler {
public:
    virtual ~IMissingHandler() = default;
    virtual void OnMissing(double secondMissing) = 0;
};

class MissingDetector : public IUpdater {
public:
    // Registers itself with `timeService`. The store and the service must outlive the detector; the detector
    // unregisters itself when it is destroyed.
    MissingDetector(SavableAPI& savableApi, TimeService& timeService, uint16_t saveId,
                    LocalClock clock = DateTime::Now);
    ~MissingDetector() override;
    MissingDetector(const MissingDetector&) = delete;
    MissingDetector& operator=(const MissingDetector&) = delete;

    // Appends (no duplicate check); handlers are not owned.
    void Register(IMissingHandler* handler);
    // Removes the first occurrence, if any.
    void UnRegister(IMissingHandler* handler);

    void OnUpdate(float deltaTime) override;

private:
    void FireMissingEvent(double secondsMissing);

    SavableAPI& _savableApi;
    TimeService& _timeService;
    uint16_t _id;
    LocalClock _clock;
    std::vector<IMissingHandler*> _list;
};

}  // namespace haul::framework
