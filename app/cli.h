#pragma once
// The command line of the haul executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace haul::app {

enum class UntilCondition { None, Finish, SceneChange, Quit };

struct Options {
    bool headless = false;
    std::optional<int> headlessFps;  // with --headless: frames a simulated second; unset: the engine's 60
    std::optional<int> scene;
    std::string sceneFile;
    std::string inputFile;
    bool autopilot = false;
    std::string routeDir;                 // with --autopilot: play each level's winning route from here
    std::optional<uint64_t> randomRoute;  // with --autopilot: random drags from this seed
    std::string recordInputFile;          // write the run's input as an --input script
    std::optional<uint64_t> frames;
    UntilCondition until = UntilCondition::None;
    int levels = 1;
    std::string reportFile;  // "-" for stdout
    std::string screenshotFile;
    uint64_t screenshotFrame = 1;
    std::string dataDir;
    std::string contentDir;   // empty: found from the executable's place
    std::string stringsFile;  // empty: the content's strings.json
    std::optional<uint64_t> seed;
    int windowWidth = 720;
    int windowHeight = 1280;
    bool windowSizeGiven = false;  // --window-size: exactly that, not fitted to the screen nor the last place
    std::optional<int> msaa;       // samples a pixel; unset: MultisampleCount's default
    bool help = false;
    bool logToStderr = true;  // not a flag: embedders and tests switch the echo of the engine's log off
    bool version = false;
};

// Samples a pixel the renderer draws with: --msaa N, else 4 in a window and none offscreen or for a screenshot
// (a smooth edge is not worth the software renderer's time there).
int MultisampleCount(const Options& options);

// Throws std::invalid_argument with a one-line message for the user on bad arguments. A value goes after its
// option as the next argument or after "=" (--frames 5, --frames=5).
Options ParseArguments(const std::vector<std::string>& args);
std::string Usage();
// "haul <version>".
std::string VersionText();

}  // namespace haul::app
