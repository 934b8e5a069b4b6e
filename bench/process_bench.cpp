// process.start_headless: `haul --headless --frames 1` on the boot scene as a whole process, from its start
// to its exit (the dynamic loader, static initialisers, the engine, the content, one frame, the prefs), the
// median of 20 runs, beside a C++ hello world built the same way.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figure.h"

extern char** environ;

namespace {

constexpr int kRuns = 20;

// Runs `argv` to its end with its output thrown away; the time it took, or a negative one when it failed.
double RunMilliseconds(const std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (const std::string& a : argv)
        raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, raw[0], &files, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The median of kRuns runs after one that warms the file cache (and writes the data dir's first prefs).
void MedianOfRuns(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i <= kRuns; ++i) {
            const double ms = RunMilliseconds(argv);
            if (ms < 0) {
                state.SkipWithError(("the run failed: " + argv[0]).c_str());
                return;
            }
            if (i > 0) times.push_back(ms);
        }
        std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
        state.counters["value"] = times[kRuns / 2];
    }
}

void StartHeadless(benchmark::State& state) {
    const auto data =
        std::filesystem::temp_directory_path() / ("haul-bench-start-" + std::to_string(getpid()));
    MedianOfRuns(state, {HAUL_BENCH_HAUL, "--headless", "--frames", "1", "--data-dir", data.string()});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
HAUL_FIGURE(StartHeadless, "process.start_headless", "ms")->Iterations(1)->Repetitions(1);

void HelloWorld(benchmark::State& state) {
    MedianOfRuns(state, {HAUL_BENCH_HELLO_WORLD});
}
HAUL_BASELINE(HelloWorld, "process.start_headless", "hello_world")->Iterations(1)->Repetitions(1);

}  // namespace
