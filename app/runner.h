#pragma once
// Runs the game: headless (fixed clock, scripted input or autopilot) or in a window.

#include <cstdint>
#include <iosfwd>

#include "app/cli.h"

namespace haul::app {

// Returns the process exit code: 0 success, 2 bad content (the message went to `err`), 3 a run cut short
// before what it was asked to reach (a frame cap, a screenshot frame past its end; said on `err`).
// Headless runs with no frame count still end: ten simulated minutes, per level the autopilot is to play.
struct RunLimits {
    uint64_t headlessFramesPerLevel = 60ull * 60 * 10;
};

int Run(const Options& options, std::ostream& out, std::ostream& err, const RunLimits& limits = {});

}  // namespace haul::app
