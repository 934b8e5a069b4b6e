#pragma once
// Runs `haul` in-process, as the command line would, with the engine's log kept off stderr.

#include <ostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"

namespace haul::test {

inline int QuietRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    app::Options options = app::ParseArguments(args);
    options.logToStderr = false;
    return app::Run(options, out, err);
}

}  // namespace haul::test
