/*
 * Starts the game's executable as a child process and collects how it ended. StartHaul sends the
 * child's output to files in the given directory, and WaitForHaul must get the same directory,
 * because it reads the error text back from there.
 */
#include "tests/app/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/support/temp_dir.h"

namespace haul::test {

pid_t StartHaul(const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::vector<std::string>& environment) {
    const std::string out = (dir / "child.out").string(), err = (dir / "child.err").string();
    std::vector<std::string> argv = {HAUL_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    // The parent leaves here, also with -1 when the fork failed. The rest runs in the child.
    if (pid != 0) return pid;
    for (const std::string& variable : environment)
        ::putenv(const_cast<char*>(variable.c_str()));  // the child's own copy of the list
    // Holds pointers into argv's strings, so argv must not change from here on.
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    // execv finds the end of the list by this null pointer.
    raw.push_back(nullptr);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Code 126 means the output files could not be opened, and 127 below that the executable could
    // not be started. _exit skips the exit handlers and buffers copied from the parent.
    if (o < 0 || e < 0) ::_exit(126);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execv(raw[0], raw.data());
    ::_exit(127);
}

ChildOutcome WaitForHaul(pid_t pid, const std::filesystem::path& dir, std::chrono::milliseconds limit) {
    ChildOutcome outcome;
    int status = 0;
    struct rusage usage {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        // There is no such child to wait for, so the outcome keeps its defaults.
        if (done < 0) return outcome;
        if (std::chrono::steady_clock::now() > deadline) {
            // Tells a run that was over its limit from one that another process killed. The wait
            // after the kill is a blocking one, so no zombie is left.
            outcome.killed = true;
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // -1 marks a child that a signal ended, since it has no exit code.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.peakMemoryKb = usage.ru_maxrss;
    outcome.err = ReadFile(dir / "child.err");
    return outcome;
}

}  // namespace haul::test
