#pragma once
// One run of the game put together, the same for every main (the desktop's command line, the browser's page):
// the engine made from the options, the types the content names, the first scene, what plays it (a script,
// the autopilot or the window's input, passed through a recorder when asked), the host over the backend's
// surface (a window, the page's canvas, or an offscreen context for a headless screenshot), the sound, and
// the run report with the hooks that fill it. The main keeps its own frame loop and what is its own alone.
//
//   Launcher launcher(options);
//   if (!launcher.Start(problem)) ...;                 // "haul: <problem>"
//   while (...) launcher.engine().Frame(launcher.host()->WaitForFrame());

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/report.h"
#include "app/run_hooks.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"

namespace haul::audio {
class AudioDevice;
class SoundPlayer;
}  // namespace haul::audio
namespace haul::render {
class Host;
}

namespace haul::app {

class Autopilot;
class InputRecorder;

// What a main adds to the options.
struct LaunchSettings {
    // Every entry of the engine's log from its first on (the browser's console), besides the report's.
    engine::Log::Sink logSink;
    // Whether Start opens the sound of a window (a browser's page opens it itself, at the player's first
    // touch, with OpenSound).
    bool soundAtStart = true;
    // How the start scene's option is written in the refusal of one that is not in the build.
    std::string sceneOption = "--scene ";
    // The sounds made when the sound opens (game/sounds) instead of read from content/sounds (a browser's
    // page, which ships no sound files).
    bool madeSounds = false;
    // A page's canvas: its density and the multisampling follow the screen and the frame time
    // (render::AdaptiveQuality); --msaa and `pixelRatio` fix them.
    bool adaptiveQuality = false;
    std::optional<double> pixelRatio{};
    // The last frame an input script may name (of the run), and a route (of its level): an event past it is
    // refused when the script is read.
    uint64_t lastScriptFrame = engine::ScriptBounds::kAnyRun;
    uint64_t lastRouteFrame = engine::ScriptBounds::kAnyRun;
};

class Launcher {
public:
    explicit Launcher(const Options& options, LaunchSettings settings = {});
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Everything up to the first frame. False, with `problem` set, when the data dir given cannot be opened,
    // the content dir has no build, the start scene is not in it, or no window (offscreen: no GL context) can
    // be made; a broken scene, input script or route throws engine::ContentError naming the file.
    bool Start(std::string& problem);
    // Opens the backend's audio device and plays the game's sounds on it; without one the game is silent
    // (a warning in the log says why). Once; false when there is no device.
    bool OpenSound();

    engine::Engine& engine() { return _engine; }
    // None in a headless run without a screenshot.
    render::Host* host() { return _host.get(); }
    const Autopilot* autopilot() const { return _autopilot; }
    const RunHooks& hooks() const { return _hooks; }
    // The audio device, once open.
    audio::AudioDevice* sound() const { return _audioDevice.get(); }

    // After the run: the recorded input written as an --input script (true when none was asked for; false
    // with `problem` set when it cannot be written), and the report of `frames` frames in `wall` time.
    bool WriteRecordedInput(std::string& problem) const;
    nlohmann::ordered_json BuildReport(uint64_t frames, std::chrono::steady_clock::duration wall);

private:
    bool MakeHost(std::string& problem);
    void MakeInput();

    const Options _options;
    LaunchSettings _settings;
    // The report outlives the engine whose log it records; the hooks watch the engine.
    Report _report;
    engine::Engine _engine;
    RunHooks _hooks;
    std::unique_ptr<engine::IInputSource> _input;  // a script or the autopilot
    Autopilot* _autopilot = nullptr;               // _input, when it is the autopilot
    std::unique_ptr<render::Host> _host;
    std::unique_ptr<InputRecorder> _recorder;
    std::unique_ptr<audio::AudioDevice> _audioDevice;
    std::unique_ptr<audio::SoundPlayer> _sounds;
    bool _soundTried = false;
};

}  // namespace haul::app
