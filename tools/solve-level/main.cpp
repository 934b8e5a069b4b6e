// solve-level: what a level offers a player, found by playing it in this process (tools/levels/solver.h).
//
//   solve-level [options] N | --scene-file FILE
//
// prints one JSON object: the outcome classes with a route each, the best route (its margin, its check under
// perturbation, its length in seconds), the worst plausible one, the straight drag, the random drags' win share
// with its 95% range, and the plays and seconds it took. --write-routes DIR writes the best route as DIR's
// level<N>-win.json and the worst as level<N>-lose.json (for a scene file: <name>-win.json, <name>-lose.json),
// each checked by playing the written script.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/content_error.h"
#include "tools/levels/route_files.h"
#include "tools/levels/solver.h"

namespace {

using namespace haul::levels;

const char* const kUsage =
    "usage: solve-level [options] N | --scene-file FILE\n"
    "  N                      the level's build index in the content's build\n"
    "  --scene-file FILE      a scene file outside the build\n"
    "  --content-dir DIR      the game's content (default: content)\n"
    "  --random N             random drags measured (default 100)\n"
    "  --random-from S        their first seed (default 1)\n"
    "  --perturb N            perturbations the chosen routes are checked on (default 100)\n"
    "  --perturb-from S       their first seed (default 1)\n"
    "  --radius R             how far a perturbation moves a point, world units (default 0.75)\n"
    "  --search-seed S        the search's own draws (default 1)\n"
    "  --search-plays N       plays the search may spend (default 600)\n"
    "  --write-routes DIR     write the best and the worst route as input scripts\n"
    "  --out FILE             write the JSON there instead of standard output\n"
    "  --quiet                no progress on standard error\n";

uint64_t Number(const std::string& option, const std::string& value) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || value[0] == '-')
        throw std::invalid_argument(option + " takes a whole number, not '" + value + "'");
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Level level;
    level.contentDir = "content";
    SolveOptions options;
    std::string routesDir, outFile;
    bool quiet = false, levelGiven = false;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
                return args[++i];
            };
            if (a == "--help") {
                std::cout << kUsage;
                return 0;
            } else if (a == "--scene-file") {
                level.sceneFile = value();
                levelGiven = true;
            } else if (a == "--content-dir") {
                level.contentDir = value();
            } else if (a == "--random") {
                options.randomDrags = static_cast<int>(Number(a, value()));
            } else if (a == "--random-from") {
                options.randomFirstSeed = Number(a, value());
            } else if (a == "--perturb") {
                options.perturbations = static_cast<int>(Number(a, value()));
            } else if (a == "--perturb-from") {
                options.perturbFirstSeed = Number(a, value());
            } else if (a == "--radius") {
                options.perturbRadius = std::stof(value());
            } else if (a == "--search-seed") {
                options.searchSeed = Number(a, value());
            } else if (a == "--search-plays") {
                options.searchPlays = static_cast<int>(Number(a, value()));
            } else if (a == "--write-routes") {
                routesDir = value();
            } else if (a == "--out") {
                outFile = value();
            } else if (a == "--quiet") {
                quiet = true;
            } else if (!a.empty() && a[0] != '-' && !levelGiven) {
                level.buildIndex = static_cast<int>(Number("the level", a));
                levelGiven = true;
            } else {
                throw std::invalid_argument("unknown argument '" + a + "'");
            }
        }
        if (!levelGiven) throw std::invalid_argument("name a level: its build index or --scene-file FILE");
        if (level.sceneFile.empty() && level.buildIndex < 1)
            throw std::invalid_argument("a level's build index is 1 or more (0 is the boot scene)");
    } catch (const std::exception& e) {
        std::cerr << "solve-level: " << e.what() << "\n" << kUsage;
        return 2;
    }
    if (!quiet)
        options.progress = [](const std::string& line) { std::cerr << "solve-level: " << line << "\n"; };

    try {
        const Solution solution = Solve(level, options);
        nlohmann::json summary = solution.ToJson();
        if (!routesDir.empty()) summary["written"] = WriteRouteScripts(solution, routesDir, options.play);
        const std::string text = summary.dump(1) + "\n";
        if (outFile.empty()) {
            std::cout << text;
        } else {
            std::ofstream out(outFile);
            out << text;
            if (!out) {
                std::cerr << "solve-level: cannot write " << outFile << "\n";
                return 2;
            }
        }
    } catch (const haul::engine::ContentError& e) {
        std::cerr << "solve-level: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "solve-level: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
