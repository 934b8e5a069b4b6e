#include "app/display.h"

namespace haul::app {

std::unique_ptr<Display> MakeDisplay(engine::Engine&, const Options&, std::string& problem) {
    problem = "this build has no renderer yet: run with --headless and without --screenshot";
    return nullptr;
}

}  // namespace haul::app
