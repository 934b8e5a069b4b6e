#pragma once
// The built `haul` run as a process of its own, the way a shell runs it: its exit, its stderr and its peak
// memory, with a kill after a time limit as the guard against a run that hangs.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace haul::test {

struct ChildOutcome {
    int exitCode = -1;    // -1 when a signal ended it
    int signal = 0;       // the signal that ended it, 0 when it exited
    bool killed = false;  // by the time limit
    long peakMemoryKb = 0;
    std::string err;
};

// Starts `haul` with `args` and the variables `environment` ("NAME=value") beside the test's own; its stdout
// and stderr go to files in `dir`.
pid_t StartHaul(const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::vector<std::string>& environment = {});
// Waits for it, killing it after `limit`.
ChildOutcome WaitForHaul(pid_t pid, const std::filesystem::path& dir,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));
inline ChildOutcome RunHaul(const std::vector<std::string>& args, const std::filesystem::path& dir,
                            const std::vector<std::string>& environment = {}) {
    return WaitForHaul(StartHaul(args, dir, environment), dir);
}

}  // namespace haul::test
