/*
 * Sets a starting level from the screen, then lets AddFrame gather frame times and call StepDown
 * for one notch at a time; nothing here raises the level again.
 */
#include "platform/render/adaptive_quality.h"

#include <algorithm>
#include <cmath>

namespace haul::render {

AdaptiveQuality::AdaptiveQuality(double devicePixelRatio, std::optional<double> fixedRatio,
                                 std::optional<int> fixedSamples)
    : _fixedRatio(fixedRatio.has_value()), _fixedSamples(fixedSamples.has_value()) {
    const double device = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    // A screen below 1.0, say 0.8, is its own floor, so its density never steps.
    _floor = std::min(device, kFloorRatio);
    _level.pixelRatio = fixedRatio ? std::max(0.25, *fixedRatio) : std::min(device, kStartRatio);
    _level.samples = fixedSamples ? std::max(0, *fixedSamples) : device > 2.0 ? 0 : kStartSamples;
}

bool AdaptiveQuality::StepDown() {
    if (!_fixedSamples && _level.samples > 0) {
        _level.samples = 0;
        return true;
    }
    // The last step may be short: 1.3 goes to 1.05, then 1.0.
    if (!_fixedRatio && _level.pixelRatio > _floor + 1e-9) {
        _level.pixelRatio = std::max(_floor, _level.pixelRatio - kRatioStep);
        return true;
    }
    return false;
}

bool AdaptiveQuality::AddFrame(double seconds, double budgetSeconds) {
    // The negated tests also reject NaN; a skipped frame leaves the window part filled.
    if (!(seconds > 0) || seconds > kIgnoredSeconds || !(budgetSeconds > 0)) return false;
    _frames[_count++] = seconds;
    if (_count < kWindow) return false;
    _count = 0;
    std::nth_element(_frames, _frames + kWindow / 2, _frames + kWindow);
    const bool slow = _frames[kWindow / 2] > budgetSeconds * kSlowFactor;
    _slowWindows = slow ? _slowWindows + 1 : 0;
    if (_slowWindows < 2) return false;
    // The next step needs two new slow windows, 40 counted frames.
    _slowWindows = 0;
    return StepDown();
}

}  // namespace haul::render
