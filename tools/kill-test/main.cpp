// kill-test HAUL [KILLS] [SEED|random] [ROUTES] [KILL|TERM|INT]: kills an autopilot run of HAUL with SIGKILL (or
// stops it with SIGTERM or SIGINT) at random moments, KILLS times (60 by default), restarting it on the same data dir each time (every other run from the first level;
// with ROUTES, a folder of the levels' winning scripts, the autopilot plays them and wins its way on), then
// lets one last run end by itself, which must leave the file holding what its report says. After
// every kill the prefs file must read as whole JSON holding the values of one moment the game went through,
// never more than the game had reached, and never less than the file held before:
//   - TotalFinishedScenes - 1 <= the levels the game reported finished, and PlayerMoney <= 22 x the levels it
//     reported started (both are logged to the SDK call log before the values change);
//   - one moment: a win credits 22 before next adds one level, so within a run PlayerMoney - 22 x
//     (TotalFinishedScenes - 1) is what it was when the run began, or 22 more. (A run killed between the two
//     leaves the extra 22 for good: the next run plays that level again.)
//   - 1 <= CurrentScene <= TotalFinishedScenes; no copy was kept aside as corrupt.
// A run stopped by SIGTERM or SIGINT ends as a finished run does: its exit code is 128 + the signal, and the file
// holds every level the game finished before it (TotalFinishedScenes - 1 is exactly the levels it reported).
// Exit code 0 when every check held, 1 otherwise (each failure printed), 2 on bad arguments.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPointsPerWin = 22;

struct Progress {
    long total = 1;  // TotalFinishedScenes
    long money = 0;  // PlayerMoney
    long scene = 1;  // CurrentScene
};

// An autopilot run of `levels` levels on the data dir, from the boot scene (the saved level) or from the first
// level (so that the prefs keep changing even where the autopilot cannot win the saved level); with `report`,
// its report goes there.
pid_t Start(const std::string& haul, const fs::path& data, int levels, int seed, bool fromFirstLevel,
            const fs::path& routes, const fs::path& report = {}) {
    std::vector<std::string> args = {
        haul,     "--headless",         "--autopilot", "--levels",   std::to_string(levels),
        "--seed", std::to_string(seed), "--data-dir",  data.string()};
    if (fromFirstLevel) args.insert(args.end(), {"--scene", "1"});
    if (!routes.empty()) args.insert(args.end(), {"--route-dir", routes.string()});
    if (!report.empty()) args.insert(args.end(), {"--report", report.string()});
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(haul.c_str(), argv.data());
    std::_Exit(127);
}

// Whether the process holds a lock taken with flock (the kernel lists them in /proc/locks): a run of the game
// does once its engine has started, after it has set up what it does at SIGTERM and SIGINT.
bool HoldsFileLock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, mode, access;
        long owner = 0;
        if (words >> number >> kind >> mode >> access >> owner && kind == "FLOCK" && owner == pid)
            return true;
    }
    return false;
}

struct Reached {
    long starts = 0;
    long finishes = 0;
};

// Level starts and finishes the game has logged, counted from the SDK call log, which is then emptied (the
// log keeps about 1 MiB; counting between runs loses nothing).
Reached TakeReached(const fs::path& data) {
    Reached reached;
    for (const char* name : {"sdk-calls.1.jsonl", "sdk-calls.jsonl"}) {
        std::ifstream in(data / name);
        for (std::string line; std::getline(in, line);) {
            reached.starts += line.find("\"level_start\"") != std::string::npos;
            reached.finishes += line.find("\"level_finish\"") != std::string::npos;
        }
        std::error_code ec;
        fs::remove(data / name, ec);
    }
    return reached;
}

class Checker {
public:
    explicit Checker(fs::path data) : _data(std::move(data)) {}

    // After a run ended (killed or not): checks the prefs on disk against what the game can have reached;
    // `whole`: against all of it (a run that was stopped, not killed, loses nothing).
    void Check(const std::string& when, bool whole = false) {
        const Reached run = TakeReached(_data);
        _reached.starts += run.starts;
        _reached.finishes += run.finishes;
        for (const auto& entry : fs::directory_iterator(_data))
            if (entry.path().filename().string().rfind("prefs.json.corrupt", 0) == 0)
                Fail(when, "a copy was kept aside as corrupt: " + entry.path().string());
        std::ifstream in(_data / "prefs.json");
        if (!in) {
            // Killed before the first change was written.
            if (whole && _reached.finishes > 0) Fail(when, "no prefs file after levels were finished");
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (!doc.is_object() || !doc.contains("ints") || !doc["ints"].is_object()) {
            Fail(when, "prefs.json does not read: " + text.str());
            return;
        }
        const nlohmann::json& ints = doc["ints"];
        auto value = [&](const char* key, long fallback) {
            return ints.contains(key) && ints[key].is_number_integer() ? ints[key].get<long>() : fallback;
        };
        const Progress now{value("TotalFinishedScenes", 1), value("PlayerMoney", 0),
                           value("CurrentScene", 1)};
        if (now.total - 1 > _reached.finishes)
            Fail(when, "TotalFinishedScenes " + std::to_string(now.total) + " is past the " +
                           std::to_string(_reached.finishes) + " levels the game finished");
        if (whole && now.total - 1 < _reached.finishes)
            Fail(when, "TotalFinishedScenes " + std::to_string(now.total) + " misses levels of the " +
                           std::to_string(_reached.finishes) + " the game finished before it was stopped");
        if (now.money > kPointsPerWin * _reached.starts)
            Fail(when, "PlayerMoney " + std::to_string(now.money) + " is more than the " +
                           std::to_string(_reached.starts) + " levels the game started can have paid");
        const long ahead = now.money - kPointsPerWin * (now.total - 1) - Ahead(_last);
        if (now.money % kPointsPerWin != 0 || (ahead != 0 && ahead != kPointsPerWin))
            Fail(when, "PlayerMoney " + std::to_string(now.money) + " and TotalFinishedScenes " +
                           std::to_string(now.total) + " are not of one moment");
        if (now.scene < 1 || now.scene > now.total)
            Fail(when, "CurrentScene " + std::to_string(now.scene) + " is out of range");
        if (now.total < _last.total || now.money < _last.money)
            Fail(when, "the prefs moved back: TotalFinishedScenes " + std::to_string(_last.total) + " -> " +
                           std::to_string(now.total) + ", PlayerMoney " + std::to_string(_last.money) +
                           " -> " + std::to_string(now.money));
        _last = now;
    }

    const Progress& Last() const { return _last; }
    int Failures() const { return _failures; }

private:
    // Money the file holds beyond 22 per level finished.
    static long Ahead(const Progress& p) { return p.money - kPointsPerWin * (p.total - 1); }

    void Fail(const std::string& when, const std::string& what) {
        ++_failures;
        std::cerr << "kill-test: after " << when << ": " << what << "\n";
    }

    fs::path _data;
    Reached _reached;
    Progress _last;
    int _failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 6) {
        std::cerr << "usage: kill-test HAUL [KILLS] [SEED|random] [ROUTES] [KILL|TERM|INT]\n";
        return 2;
    }
    const std::string haul = argv[1];
    const int kills = argc > 2 ? std::atoi(argv[2]) : 60;
    // SEED "random" (or none): a new one each run.
    const unsigned seed = argc > 3 && std::string(argv[3]) != "random"
                              ? static_cast<unsigned>(std::atoi(argv[3]))
                              : std::random_device{}();
    const fs::path routes = argc > 4 ? fs::path(argv[4]) : fs::path();
    const std::string signalName = argc > 5 ? argv[5] : "KILL";
    const int signal = signalName == "KILL"   ? SIGKILL
                       : signalName == "TERM" ? SIGTERM
                       : signalName == "INT"  ? SIGINT
                                              : 0;
    if (signal == 0) {
        std::cerr << "kill-test: the signal is KILL, TERM or INT, not " << signalName << "\n";
        return 2;
    }
    if (kills < 1 || ::access(haul.c_str(), X_OK) != 0) {
        std::cerr << "kill-test: needs an executable haul and a number of kills of at least 1\n";
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "haul-kill.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    const fs::path data = pattern;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> moment(30, 700);  // ms after the start; a level takes tens of them
    Checker checker(data);
    int stopFailures = 0;

    for (int i = 1; i <= kills; ++i) {
        const pid_t pid = Start(haul, data, 1000000, i, i % 2 == 0, routes);
        // A signal that comes before the game has started is the default's (it ends the process, which has
        // nothing to keep yet); the moments of SIGTERM and SIGINT count from the start of the engine.
        for (int wait = 0; signal != SIGKILL && wait < 10000 && !HoldsFileLock(pid); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(rng)));
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string when = "kill " + std::to_string(i);
        if (signal == SIGKILL && !WIFSIGNALED(status))
            std::cerr << "kill-test: run " << i << " ended before its kill (status " << status << ")\n";
        if (signal != SIGKILL && !(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal)) {
            std::cerr << "kill-test: after " << when << ": the run did not end with exit code "
                      << 128 + signal << " (status " << status << ")\n";
            ++stopFailures;
        }
        checker.Check(when, signal != SIGKILL);
    }
    // A run that ends by itself writes everything it reached: the file holds what its report says it held.
    const fs::path report = data.parent_path() / (data.filename().string() + "-report.json");
    const pid_t pid = Start(haul, data, 2, kills + 1, false, routes, report);
    int status = 0;
    ::waitpid(pid, &status, 0);
    checker.Check("the last run");
    int failures = checker.Failures() + stopFailures;
    std::ifstream reportFile(report);
    const nlohmann::json held = nlohmann::json::parse(reportFile, nullptr, false);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !held.is_object()) {
        std::cerr << "kill-test: the last run failed (status " << status << ")\n";
        ++failures;
    } else {
        const Progress& last = checker.Last();
        const nlohmann::json& prefs = held["prefs"];
        if (prefs.value("TotalFinishedScenes", 1) != last.total ||
            prefs.value("PlayerMoney", 0) != last.money || prefs.value("CurrentScene", 1) != last.scene) {
            std::cerr << "kill-test: the prefs file does not hold what the last run ended with: "
                      << prefs.dump() << "\n";
            ++failures;
        }
    }
    std::error_code removed;
    fs::remove(report, removed);
    std::cout << "kill-test: " << kills << " SIG" << signalName << " (seed " << seed << "), "
              << checker.Last().total - 1 << " levels finished, " << failures << " failure(s)\n";
    std::error_code ec;
    fs::remove_all(data, ec);
    return failures == 0 ? 0 : 1;
}
