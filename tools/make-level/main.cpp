// make-level: lays out a level from a recipe and a seed and keeps it only when the solver accepts it
// (tools/levels/generator.h). Writes the level file and prints a JSON report: the attempts and why each was
// turned down, and the kept level's solution.
//
//   make-level --recipe FILE --seed S --out LEVEL.json [--content-dir DIR] [--targets FILE] [--quiet]
//   make-level --recipe FILE --seed S --out LEVEL.json --lay-out K
//
// --lay-out K writes attempt K's layout as it is drawn, unsolved (to look at, or to finish by hand).
// Exit codes: 0 a level was kept, 1 none of the attempts was, 2 bad arguments or a bad recipe.
// A kept level joins the game as content/scenes/levelN.json in content/build.json; then
// `solve-level N --write-routes content/routes --results content/levels/solutions.json` measures it on the
// reported seeds and writes its scripts.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/levels/generator.h"

namespace {

const char* const kUsage =
    "usage: make-level --recipe FILE --seed S --out LEVEL.json [--content-dir DIR] [--targets FILE] [--quiet]\n"
    "       make-level --recipe FILE --seed S --out LEVEL.json --lay-out K\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace haul::levels;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string recipeFile, out;
    uint64_t seed = 0;
    bool seeded = false, quiet = false;
    int layOut = -1;
    GenerateOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--recipe" && hasValue) {
            recipeFile = args[++i];
        } else if (a == "--seed" && hasValue) {
            char* end = nullptr;
            seed = std::strtoull(args[++i].c_str(), &end, 10);
            seeded = *end == '\0' && !args[i].empty() && args[i][0] != '-';
        } else if (a == "--out" && hasValue) {
            out = args[++i];
        } else if (a == "--content-dir" && hasValue) {
            options.contentDir = args[++i];
        } else if (a == "--targets" && hasValue) {
            options.targetsFile = args[++i];
        } else if (a == "--lay-out" && hasValue) {
            layOut = std::atoi(args[++i].c_str());
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::cerr << "make-level: unknown argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    if (recipeFile.empty() || !seeded || out.empty()) {
        std::cerr << "make-level: name the recipe, the seed and the level file to write\n" << kUsage;
        return 2;
    }
    if (!quiet)
        options.progress = [](const std::string& line) { std::cerr << "make-level: " << line << "\n"; };
    try {
        const Recipe recipe = Recipe::Read(recipeFile);
        if (layOut >= 0) {
            std::string why;
            const std::optional<LevelLayout> layout = LayOut(recipe, seed, layOut, why);
            if (!layout) {
                std::cerr << "make-level: attempt " << layOut << ": " << why << "\n";
                return 1;
            }
            std::ofstream file(out);
            file << SceneText(SceneJson(*layout));
            if (!file) throw std::runtime_error("cannot write " + out);
            return 0;
        }
        const Generated generated = Generate(recipe, seed, options);
        nlohmann::json report = {{"recipe", recipeFile}, {"seed", seed}, {"found", generated.found}};
        nlohmann::json attempts = nlohmann::json::array();
        for (const Attempt& a : generated.attempts)
            attempts.push_back({{"attempt", a.index}, {"missed", a.missed}});
        report["attempts"] = attempts;
        if (generated.found) {
            std::ofstream file(out);
            file << SceneText(generated.scene);
            if (!file) throw std::runtime_error("cannot write " + out);
            report["level_file"] = out;
            report["solution"] = generated.solution.ToJson();
        }
        std::cout << report.dump(1) << "\n";
        return generated.found ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "make-level: " << e.what() << "\n";
        return 2;
    }
}
