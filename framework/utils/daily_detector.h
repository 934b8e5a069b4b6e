#pragma once
// Counts whole days since a start date kept in the store's long table.

#include <cstdint>

#include "framework/persistence/savable_api.h"
#include "framework/utils/date_time.h"

namespace haul::framework {

class DailyDetector {
public:
    // The store must outlive the detector.
    DailyDetector(SavableAPI& savable, uint16_t saveId);

    // Days from the start date to `now`, rounded to the nearest integer (a half goes to the even one). On an
    // empty store `now` becomes the start date and the result is 0.
    int GetCurrentDay(DateTime now);
    // Makes `now` the new start date.
    void SetCurrentDay(DateTime now);

private:
    SavableAPI& _savable;
    uint16_t _saveId;
};

}  // namespace haul::framework
