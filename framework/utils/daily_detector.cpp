/*
 * Counts days from a stored start tick; both methods use the same save id.
 */
#include "framework/utils/daily_detector.h"

#include "framework/utils/float_extension_methods.h"

namespace haul::framework {

DailyDetector::DailyDetector(SavableAPI& savable, uint16_t saveId) : _savable(savable), _saveId(saveId) {}

int DailyDetector::GetCurrentDay(DateTime now) {
    const int64_t start = _savable.GetLong(_saveId, now.Ticks);
    // A start 36 hours back is 1.5 days and gives 2; 60 hours back is 2.5 and also gives 2.
    return FloatExtensionMethods::RoundToInt(static_cast<float>(DaysBetween(start, now.Ticks)));
}

void DailyDetector::SetCurrentDay(DateTime now) {
    _savable.SaveLong(_saveId, now.Ticks);
}

}  // namespace haul::framework
