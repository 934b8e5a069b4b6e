#include "platform/render/frame_pacer.h"

namespace haul::render {

double FramePacer::Tick(double now, int targetFrameRate) {
    if (!_started) {
        _started = true;
        _last = now;
        return 1.0 / 60.0;
    }
    const double elapsed = now - _last;
    // A refresh a quarter of a period early still runs the frame: refreshes jitter around the period, and at
    // 60 Hz with a 60 frames-per-second target every one of them must count.
    if (targetFrameRate > 0 && elapsed < 0.75 / targetFrameRate) return -1;
    _last = now;
    return elapsed;
}

}  // namespace haul::render
