#pragma once
// SIGINT and SIGTERM for a headless run: the run stops at the end of the frame it is in and ends as a run that
// is done does (the prefs written, the report too), and its exit code says which signal stopped it (128 plus
// the signal: 130, 143). A window gets both from its event loop as a quit (SDL turns them into one).

#include <csignal>

namespace haul::app {

class StopSignals {
public:
    // Installs the handlers; the ones before come back with the destructor.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received since the handlers were installed, or 0.
    static int Received();
    // The exit code of a run that a signal stopped.
    static int ExitCode(int signal) { return 128 + signal; }

private:
    struct sigaction _previousInterrupt {};
    struct sigaction _previousTerminate {};
};

}  // namespace haul::app
