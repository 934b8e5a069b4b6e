#include "app/stop_signals.h"

namespace haul::app {
namespace {

volatile std::sig_atomic_t received = 0;

void Note(int signal) {
    received = signal;
}

}  // namespace

StopSignals::StopSignals() {
    received = 0;
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags =
        SA_RESTART;  // a write in progress goes on; the frame loop looks at the end of the frame
    sigaction(SIGINT, &action, &_previousInterrupt);
    sigaction(SIGTERM, &action, &_previousTerminate);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &_previousInterrupt, nullptr);
    sigaction(SIGTERM, &_previousTerminate, nullptr);
}

int StopSignals::Received() {
    return received;
}

}  // namespace haul::app
