// solve-level: what a level offers a player, found by playing it in this process (tools/levels/solver.h).
//
//   solve-level [options] N | --scene-file FILE | --levels A-B | --all
//
// For one level it prints one JSON object: the outcome classes with a route each, the best route (its margin,
// its check under perturbation, its length in seconds), the worst plausible one, the straight drag, the random
// drags' win share with its 95% range, the goals the level misses, and the plays and seconds it took. For
// several levels, {"levels": [...]} of those, each solved by a process of its own, --jobs of them at a time.
//
// --write-routes DIR writes each level's best route as DIR/level<N>-win.json and its worst as level<N>-lose.json
// (for a scene file: <name>-win.json, <name>-lose.json), each checked by playing the written script.
// --results FILE keeps the summaries (without their timings) in FILE, replacing those of the same levels.
// --figures prints bench/run's figure lines instead of the summaries.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/content_error.h"
#include "platform/engine/files/file_reader.h"
#include "tools/levels/level_goals.h"
#include "tools/levels/route_files.h"
#include "tools/levels/solver.h"

// POSIX leaves the declaration of environ to the program. SolveMany hands it to posix_spawn, so
// each level's process gets this one's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace haul::levels;

const char* const kUsage =
    "usage: solve-level [options] N | --scene-file FILE | --levels A-B | --all\n"
    "  N                      the level's build index in the content's build\n"
    "  --scene-file FILE      a scene file outside the build\n"
    "  --levels A-B, --all    levels A to B of the build, or all of them\n"
    "  --jobs J               levels solved side by side, a process each (default 1)\n"
    "  --content-dir DIR      the game's content (default: content)\n"
    "  --targets FILE         the levels' target win shares (default: DIR/levels/targets.json, if there)\n"
    "  --random N             random drags measured (default 100)\n"
    "  --random-from S        their first seed (default 1)\n"
    "  --held-out S           as many random drags again from seed S, reported beside them\n"
    "  --perturb N            perturbations the chosen routes are checked on (default 100)\n"
    "  --perturb-from S       their first seed (default 1)\n"
    "  --radius R             how far a perturbation moves a point, world units (default 0.75)\n"
    "  --search-seed S        the search's own draws (default 1)\n"
    "  --search-plays N       plays the search may spend (default 600)\n"
    "  --write-routes DIR     write the best and the worst route as input scripts\n"
    "  --results FILE         keep the summaries in FILE, replacing those of the same levels\n"
    "  --figures              print bench/run's figure lines instead of the summaries\n"
    "  --out FILE             write the output there instead of standard output\n"
    "  --quiet                no progress on standard error\n";

// strtoull alone is too lenient: it takes "-1" and wraps it to a huge number, and for an empty
// text it stops at the terminator as if all had been read. Both are refused here, as is anything
// left over after the digits, such as "12x".
uint64_t Number(const std::string& option, const std::string& value) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || value[0] == '-')
        throw std::invalid_argument(option + " takes a whole number, not '" + value + "'");
    return n;
}

struct Command {
    Level level;
    bool levelGiven = false;
    // firstLevel 0 means that no range was asked for, and Many rests on that; Parse refuses a
    // range that starts below 1.
    int firstLevel = 0, lastLevel = 0;  // a range of the build; lastLevel -1: to the build's last
    int jobs = 1;
    SolveOptions options;
    std::string targetsFile, routesDir, resultsFile, outFile;
    bool figures = false, quiet = false;
    // What a level's own process is given: the options that shape a solution.
    std::vector<std::string> forwarded;

    bool Many() const { return firstLevel > 0; }
};

Command Parse(const std::vector<std::string>& args) {
    Command c;
    c.level.contentDir = "content";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i on to the option's value, so the loop goes on after it. It has to be called once
        // for each option, as a second call would take the next argument too.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        // Records the option and its value just as they were typed, for the command line of each
        // level's process. An option that shapes a solution has to be read through this, or it
        // would have no effect with --levels and --all. Options such as --jobs, --results and
        // --figures are not forwarded, as the parent process deals with them.
        auto forward = [&](const std::string& v) {
            c.forwarded.push_back(a);
            c.forwarded.push_back(v);
            return v;
        };
        if (a == "--scene-file") {
            c.level.sceneFile = value();
            c.levelGiven = true;
        } else if (a == "--all") {
            c.firstLevel = 1;
            // Stands for the build's last level, which SolveMany looks up in build.json once the
            // content folder is known.
            c.lastLevel = -1;
        } else if (a == "--levels") {
            const std::string& range = value();
            // "3-7" gives 3 to 7. Without a dash the first substr takes the whole text, so "4"
            // gives the range 4 to 4.
            const size_t dash = range.find('-');
            c.firstLevel = static_cast<int>(Number(a, range.substr(0, dash)));
            c.lastLevel = dash == std::string::npos ? c.firstLevel
                                                    : static_cast<int>(Number(a, range.substr(dash + 1)));
            if (c.firstLevel < 1 || c.lastLevel < c.firstLevel)
                throw std::invalid_argument("--levels takes A-B with 1 <= A <= B, not '" + range + "'");
        } else if (a == "--jobs") {
            // At least one, since SolveMany starts a process only while fewer than this many are
            // running.
            c.jobs = std::max(1, static_cast<int>(Number(a, value())));
        } else if (a == "--content-dir") {
            c.level.contentDir = forward(value());
        } else if (a == "--targets") {
            c.targetsFile = forward(value());
        } else if (a == "--random") {
            c.options.randomDrags = static_cast<int>(Number(a, forward(value())));
        } else if (a == "--random-from") {
            c.options.randomFirstSeed = Number(a, forward(value()));
        } else if (a == "--held-out") {
            c.options.heldOutFirstSeed = Number(a, forward(value()));
        } else if (a == "--perturb") {
            c.options.perturbations = static_cast<int>(Number(a, forward(value())));
        } else if (a == "--perturb-from") {
            c.options.perturbFirstSeed = Number(a, forward(value()));
        } else if (a == "--radius") {
            // forward returns a copy, and binding it to a const reference keeps that copy alive to
            // the end of this block.
            const std::string& r = forward(value());
            char* end = nullptr;
            c.options.perturbRadius = std::strtof(r.c_str(), &end);
            // Written as "not at least 0" so that "nan", which strtof accepts, is refused as well:
            // a comparison with it is false.
            if (r.empty() || *end != '\0' || !(c.options.perturbRadius >= 0) || c.options.perturbRadius > 10)
                throw std::invalid_argument("--radius takes world units from 0 to 10, not '" + r + "'");
        } else if (a == "--search-seed") {
            c.options.searchSeed = Number(a, forward(value()));
        } else if (a == "--search-plays") {
            c.options.searchPlays = static_cast<int>(Number(a, forward(value())));
        } else if (a == "--write-routes") {
            c.routesDir = forward(value());
        } else if (a == "--results") {
            c.resultsFile = value();
        } else if (a == "--out") {
            c.outFile = value();
        } else if (a == "--figures") {
            c.figures = true;
        } else if (a == "--quiet") {
            // A bare word is the level's number, taken once; a second one, or one after
            // --scene-file, falls through to the unknown argument.
            c.quiet = true;
        } else if (!a.empty() && a[0] != '-' && !c.levelGiven) {
            c.level.buildIndex = static_cast<int>(Number("the level", a));
            if (c.level.buildIndex < 1)
                throw std::invalid_argument("a level's build index is 1 or more (0 is the boot scene)");
            c.levelGiven = true;
        } else {
            throw std::invalid_argument("unknown argument '" + a + "'");
        }
    }
    // The two are equal when neither was given or when both were, so one test catches both
    // mistakes.
    if (c.levelGiven == c.Many())
        throw std::invalid_argument("name one level (N or --scene-file FILE) or many (--levels A-B, --all)");
    // Looked up after the loop, so that --content-dir counts wherever it stands among the
    // arguments. This default is not forwarded; each level's process finds it again from the same
    // content folder.
    if (c.targetsFile.empty() && fs::exists(c.level.contentDir / "levels" / "targets.json"))
        c.targetsFile = (c.level.contentDir / "levels" / "targets.json").string();
    return c;
}

// Parses without exceptions, so that broken JSON is reported with the file's name.
nlohmann::json ReadJson(const fs::path& file) {
    const nlohmann::json json = nlohmann::json::parse(
        haul::engine::ReadFileOfKind(file, haul::engine::FileKind::Asset), nullptr, false);
    if (json.is_discarded()) throw std::runtime_error(file.string() + ": not JSON");
    return json;
}

// One level solved here: its summary, with the goals it misses when it has a target.
nlohmann::json SolveOne(const Command& c, const Level& level) {
    // A copy, as the progress callback is set on it and the command is const.
    SolveOptions options = c.options;
    if (!c.quiet)
        options.progress = [](const std::string& line) { std::cerr << "solve-level: " << line << "\n"; };
    const Solution solution = Solve(level, options);
    nlohmann::json summary = solution.ToJson();
    if (!c.routesDir.empty()) summary["written"] = WriteRouteScripts(solution, c.routesDir, options.play);
    summary["figures"] = Figures(solution);
    // Targets go by build index, which a level from a scene file does not have, so such a summary
    // gets neither "target" nor "missed". For a level of the build "missed" is written even when
    // the targets file does not list it; ForLevel is then given the empty optional.
    if (level.sceneFile.empty() && !c.targetsFile.empty()) {
        const std::optional<LevelTarget> target = TargetOf(ReadTargets(c.targetsFile), level.buildIndex);
        if (target) summary["target"] = target->share;
        summary["missed"] = MissedGoals(solution, LevelGoals::ForLevel(level.buildIndex, target));
    }
    return summary;
}

int LevelCount(const fs::path& contentDir) {
    const nlohmann::json build = ReadJson(contentDir / "build.json");
    if (!build.contains("scenes") || !build["scenes"].is_array())
        throw std::runtime_error((contentDir / "build.json").string() + ": no scenes");
    // Scene 0 is the boot scene, so a build of 6 scenes has the levels 1 to 5.
    return static_cast<int>(build["scenes"].size()) - 1;
}

// Levels solved by processes of their own, `jobs` at a time; their summaries in level order.
std::vector<nlohmann::json> SolveMany(const Command& c) {
    const int last = c.lastLevel < 0 ? LevelCount(c.level.contentDir) : c.lastLevel;
    // The process id in the name keeps two runs at the same time out of each other's files.
    const fs::path scratch = fs::temp_directory_path() / ("solve-level-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    // Which level each live process is solving; wait gives back only a process id.
    std::map<pid_t, int> running;
    std::map<int, std::string> failed;
    int next = c.firstLevel;
    auto start = [&](int level) {
        // The child is this same program solving one level, silent, with its summary in a file of
        // its own. The first entry is the program's name, which main skips.
        std::vector<std::string> args = {"solve-level", std::to_string(level), "--quiet", "--out",
                                         (scratch / (std::to_string(level) + ".json")).string()};
        args.insert(args.end(), c.forwarded.begin(), c.forwarded.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change from here until the
        // process has been started. The list ends with a null pointer, as posix_spawn requires.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // On Linux this path is the running program itself, so the child is the same build
        // whatever the working directory or PATH. posix_spawn returns 0 when it has started the
        // process.
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start a process for level " + std::to_string(level));
        running[pid] = level;
        if (!c.quiet) std::cerr << "solve-level: level " << level << "\n";
    };
    // Fills the free places, then waits for one process to end. With levels 1 to 3 and two jobs, 1
    // and 2 start, the first to end makes room for 3, and the loop runs on until none is left.
    while (next <= last || !running.empty()) {
        while (next <= last && static_cast<int>(running.size()) < c.jobs)
            start(next++);
        int status = 0;
        const pid_t done = ::wait(&status);
        if (done < 0) break;
        const auto it = running.find(done);
        if (it == running.end()) continue;
        // A failure is noted and the other levels still run to their end. main exits with 2 on an
        // error, so anything but a normal exit with 0 counts as failed.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed[it->second] = "its process failed";
        running.erase(it);
    }
    std::vector<nlohmann::json> summaries;
    // Reads by level number, so the order of the summaries does not depend on which process ended
    // first.
    for (int level = c.firstLevel; level <= last; ++level) {
        if (failed.count(level)) continue;
        summaries.push_back(ReadJson(scratch / (std::to_string(level) + ".json")));
    }
    // Cleared before failures are reported, so that a run with failed levels removes its folder
    // too. The error code keeps a folder that cannot be removed from throwing away the summaries.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (!failed.empty()) {
        std::string levels;
        for (const auto& [level, why] : failed)
            levels += (levels.empty() ? "" : ", ") + std::to_string(level);
        throw std::runtime_error("levels " + levels + " could not be solved (run one alone to see why)");
    }
    return summaries;
}

// Puts the summaries into the results file in place of those of the same levels, without their timings.
void KeepResults(const fs::path& file, const std::vector<nlohmann::json>& summaries) {
    // The key is the level's JSON text: the number 3 gives 3, while a name keeps its quotes, so a
    // level named "3" does not collide with level 3.
    std::map<std::string, nlohmann::json> byLevel;
    if (fs::exists(file)) {
        const nlohmann::json old = ReadJson(file);
        if (old.contains("levels") && old["levels"].is_array())
            for (const nlohmann::json& entry : old["levels"])
                byLevel[entry.value("level", nlohmann::json()).dump()] = entry;
    }
    // Each summary is copied, because main may still print the caller's with its seconds.
    for (nlohmann::json s : summaries) {
        s.erase("seconds");
        byLevel[s["level"].dump()] = s;
    }
    std::vector<nlohmann::json> sorted;
    for (auto& [key, entry] : byLevel)
        sorted.push_back(entry);
    // The map has the keys in text order, where 10 comes before 2. This puts the numbered levels
    // first by value and the others after them by text.
    std::stable_sort(sorted.begin(), sorted.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        const bool an = a["level"].is_number(), bn = b["level"].is_number();
        if (an != bn) return an;
        return an ? a["level"].get<int>() < b["level"].get<int>() : a["level"].dump() < b["level"].dump();
    });
    std::ostringstream text;
    text << "{\"levels\": [\n";
    for (size_t i = 0; i < sorted.size(); ++i)
        text << sorted[i].dump(1) << (i + 1 < sorted.size() ? ",\n" : "\n");
    text << "]}\n";
    // A bare file name has an empty parent path, and then there is no folder to make.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    // The text goes to a file beside the target, which the rename then puts in its place, so a
    // write that fails leaves the old results as they were. The inner block closes the stream
    // before the rename.
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part);
        out << text.str();
        if (!out) throw std::runtime_error("cannot write " + part.string());
    }
    fs::rename(part, file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Checked before parsing, so --help works next to arguments that would be refused.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << kUsage;
        return 0;
    }
    Command c;
    try {
        c = Parse(args);
    } catch (const std::exception& e) {
        // The usage follows only a wrong command line; a failure while solving prints its message
        // alone. Both exit with 2.
        std::cerr << "solve-level: " << e.what() << "\n" << kUsage;
        return 2;
    }
    try {
        const std::vector<nlohmann::json> summaries =
            c.Many() ? SolveMany(c) : std::vector<nlohmann::json>{SolveOne(c, c.level)};
        // The results are kept before any output is written, so they stay even when the output
        // file cannot be written.
        if (!c.resultsFile.empty()) KeepResults(c.resultsFile, summaries);
        std::string text;
        if (c.figures) {
            for (const nlohmann::json& s : summaries)
                for (const nlohmann::json& figure : s["figures"])
                    text += figure.dump() + "\n";
        } else if (c.Many()) {
            // A range gives the "levels" object even when it holds one level. A single level gives
            // its bare summary, which is the form SolveMany reads back from its children.
            text = nlohmann::json{{"levels", summaries}}.dump(1) + "\n";
        } else {
            text = summaries.front().dump(1) + "\n";
        }
        if (c.outFile.empty()) {
            std::cout << text;
        } else {
            std::ofstream out(c.outFile);
            out << text;
            if (!out) throw std::runtime_error("cannot write " + c.outFile);
        }
    } catch (const std::exception& e) {
        std::cerr << "solve-level: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
