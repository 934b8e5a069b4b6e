#pragma once
// The frame clock where the display calls the game (a browser's animation frames) instead of the game waiting
// for its next frame (Host::WaitForFrame): at each of the display's refreshes it says whether a frame is due
// under the engine's target frame rate and how much real time that frame covers. A display that refreshes
// faster than the target skips refreshes; one that refreshes slower runs a frame at each.

namespace haul::render {

class FramePacer {
public:
    // `now` in seconds on any steady clock. The real seconds since the last frame that ran (1/60 for the very
    // first), or a negative number when no frame is due at this refresh. `targetFrameRate` <= 0: every one.
    double Tick(double now, int targetFrameRate);

private:
    bool _started = false;
    double _last = 0;
};

}  // namespace haul::render
