#pragma once
// Runs the game: headless (fixed clock, scripted input or autopilot) or in a window.

#include <iosfwd>

#include "app/cli.h"

namespace haul::app {

// Returns the process exit code: 0 success, 2 bad content (the message went to `err`).
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace haul::app
