/*
 * Assembles a run in a fixed order: the constructor makes the report, the engine that logs into it
 * and the hooks that watch it; Start then checks the folders, loads the first scene, picks an
 * input source, makes the host and opens the sound. The engine holds plain pointers to the input
 * source and the sound player, which the launcher owns, so the destructor detaches them before the
 * members go. BuildReport and WriteRecordedInput read what the run left behind and belong after
 * its last frame.
 */
#include "app/launcher.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/autopilot.h"
#include "app/input_recorder.h"
#include "app/window_memory.h"
#include "framework/flow/scene_progression.h"
#include "game/sounds/sound_effects.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_player.h"
#include "platform/backend/backend.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/render/host.h"
#include "platform/render/surface.h"

namespace haul::app {
namespace {

// Joins two log sinks into one that calls them in order. An empty one is dropped instead of
// wrapped, since calling an empty std::function throws; when both are empty the result is empty
// too, and the engine gets no sink.
engine::Log::Sink BothSinks(engine::Log::Sink first, engine::Log::Sink second) {
    if (!first) return second;
    if (!second) return first;
    return [first = std::move(first), second = std::move(second)](const engine::LogEntry& entry) {
        first(entry);
        second(entry);
    };
}

// A level started by number on a player with no progress yet plays as that level: it shows "LEVEL N", reports
// level N, and a replay reloads it. Progress already made is the player's and is kept.
void SeedProgressFor(engine::Engine& engine, int scene) {
    using framework::SceneProgression;
    engine::Prefs& prefs = engine.prefs();
    // Scene 0 is not seeded, and either key alone counts as progress, so a half-written pair is
    // not overwritten.
    if (scene < 1 || prefs.HasKey(SceneProgression::kCurrentSceneKey) ||
        prefs.HasKey(SceneProgression::kTotalFinishedScenesKey))
        return;
    // Both keys get the same number: starting at scene 3 stores 3 as the current scene and 3 as
    // the finished total.
    prefs.SetInt(SceneProgression::kCurrentSceneKey, scene);
    prefs.SetInt(SceneProgression::kTotalFinishedScenesKey, scene);
}

// Options left empty or unset keep the engine's own defaults, which is why later code asks
// _engine.Options() for the folders and the frame time in effect.
engine::EngineOptions EngineOptionsFor(const Options& options, engine::Log::Sink logSink) {
    engine::EngineOptions eo;
    eo.headless = options.headless;
    // A rate becomes a step in seconds: 50 frames a second give 0.02.
    if (options.headlessFps) eo.headlessFrameTime = 1.0 / *options.headlessFps;
    if (!options.dataDir.empty()) eo.dataDir = options.dataDir;
    if (!options.contentDir.empty()) eo.contentDir = options.contentDir;
    if (!options.stringsFile.empty()) eo.stringsFile = options.stringsFile;
    eo.seed = options.seed;
    eo.logToStderr = options.logToStderr;
    eo.programName = "haul";
    eo.logSink = std::move(logSink);
    eo.screenWidth = options.windowWidth;
    eo.screenHeight = options.windowHeight;
    return eo;
}

// Offscreen when headless (a screenshot), else the window: where it was last time, else fitted to the
// screen, unless --window-size says exactly.
std::unique_ptr<render::Surface> MakeSurface(engine::Engine& engine, const Options& options) {
    if (options.headless)
        return backend::MakeOffscreenSurface(options.windowWidth, options.windowHeight, false);
    return backend::MakeWindowSurface(
        {.width = options.windowWidth,
         .height = options.windowHeight,
         .fitScreen = !options.windowSizeGiven,
         .placement =
             options.windowSizeGiven ? std::nullopt : LoadWindowPlacement(WindowFile(options), engine.log()),
         .iconFile = (engine.Options().contentDir / "icons" / "haul-64.png").string()});
}

}  // namespace

// Members are built in the order the class declares them, so _settings and _report are ready when
// the engine's sink is made from them. The engine can log while it is being constructed, and those
// entries already reach both sinks.
Launcher::Launcher(const Options& options, LaunchSettings settings)
    : _options(options),
      _settings(std::move(settings)),
      _report(!options.reportFile.empty()),
      _engine(EngineOptionsFor(options, BothSinks(_report.Sink(), _settings.logSink))),
      _hooks(_engine, _report) {}

Launcher::~Launcher() {
    if (_sounds && _engine.audio().Output() == _sounds.get()) _engine.audio().SetOutput(nullptr);
    // The script, autopilot or recorder and the host are destroyed before the engine, which must
    // not keep a pointer to any of them.
    _engine.SetInputSource(nullptr);
    // The next window opens where this one closes.
    if (std::optional<render::WindowPlacement> placement = _host ? _host->Placement() : std::nullopt;
        placement && !_options.headless && !_engine.IsReadOnly()) {
        // Reached only by a window's run that may write: a read-only engine leaves the saved
        // placement as it was.
        std::string problem;
        if (!SaveWindowPlacement(WindowFile(_options), *placement, problem)) _engine.log().Warning(problem);
    }
}

bool Launcher::Start(std::string& problem) {
    // A data dir asked for that cannot serve is a bad path, as a content dir without content is.
    if (!_options.dataDir.empty() && !_engine.heldDataDir()->IsOpen()) {
        problem = "--data-dir: " + _engine.heldDataDir()->Problem();
        return false;
    }
    const std::filesystem::path build = _engine.Options().contentDir / "build.json";
    // The link itself is looked at, not its target, so a build.json that is a symbolic link counts
    // as present. The error_code overload keeps a failed lookup from throwing; its status counts
    // as absent.
    if (std::error_code ec; !std::filesystem::exists(std::filesystem::symlink_status(build, ec))) {
        // A plain missing file needs no system message; another cause, such as a denied
        // permission, is added in brackets.
        const bool told = ec && ec != std::errc::no_such_file_or_directory;
        problem = "no game content in " + _engine.Options().contentDir.string() +
                  (told ? " (" + ec.message() + ")" : std::string()) +
                  " (a folder with build.json; --content-dir DIR names another)";
        return false;
    }
    // Types come before the scene, because the content refers to them by name.
    RegisterAllTypes(_engine);
    _engine.LoadBuildSettings();
    if (!_options.sceneFile.empty()) {
        _engine.LoadSceneFile(_options.sceneFile);
    } else {
        const int scene = _options.scene.value_or(0);
        // Scenes count from 0, so a build of 5 takes 0 to 4, and asking for 5 gives "--scene 5 is
        // not in the build (5 scenes)" with the default option text.
        if (scene < 0 || scene >= _engine.SceneCount()) {
            problem = _settings.sceneOption + std::to_string(scene) + " is not in the build (" +
                      std::to_string(_engine.SceneCount()) + " scenes)";
            return false;
        }
        // Seeded before the load is carried out, so that the scene finds the level number in the
        // prefs from its start.
        SeedProgressFor(_engine, scene);
        _engine.LoadScene(scene);
    }
    _engine.PerformPendingLoad();
    MakeInput();
    if ((!_options.headless || !_options.screenshotFile.empty()) && !MakeHost(problem)) return false;

    // A script or the autopilot takes precedence over the window's input. An offscreen host offers
    // no input, so a headless run with neither has no source.
    engine::IInputSource* source = _input                        ? _input.get()
                                   : _host && !_options.headless ? &_host->Input()
                                                                 : nullptr;
    // The recorder wraps the chosen source and takes its place in the engine. Without a source
    // there is nothing to record, and WriteRecordedInput later succeeds without writing a file.
    if (source && !_options.recordInputFile.empty()) {
        _recorder = std::make_unique<InputRecorder>(*source);
        source = _recorder.get();
    }
    if (source) _engine.SetInputSource(source);
    if (_host && !_options.headless && _settings.soundAtStart) OpenSound();
    return true;
}

// Fills _input from the script file if one is named, else from the autopilot if asked for, else
// leaves it null. A script therefore wins when both are given, and _autopilot then stays null.
void Launcher::MakeInput() {
    if (!_options.inputFile.empty()) {
        engine::ScriptBounds bounds;
        bounds.lastFrame = _settings.lastScriptFrame;
        bounds.frameTime = _engine.Options().headlessFrameTime;
        _input = std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput::FromFile(_options.inputFile, bounds));
        return;
    }
    if (!_options.autopilot) return;
    AutopilotOptions pilot;
    pilot.levels = _options.levels;
    pilot.lastRouteFrame = _settings.lastRouteFrame;
    pilot.routeDir = _options.routeDir;
    pilot.randomRoute = _options.randomRoute;
    auto autopilot = std::make_unique<Autopilot>(_engine, pilot);
    // The plain pointer is taken before ownership moves to _input; it stays valid because _input
    // is not replaced afterwards.
    _autopilot = autopilot.get();
    _input = std::move(autopilot);
}

bool Launcher::MakeHost(std::string& problem) {
    try {
        _host =
            std::make_unique<render::Host>(_engine, MakeSurface(_engine, _options),
                                           render::HostOptions{.msaaSamples = MultisampleCount(_options),
                                                               .adaptiveQuality = _settings.adaptiveQuality,
                                                               .fixedPixelRatio = _settings.pixelRatio,
                                                               .fixedSamples = _options.msaa});
    } catch (const std::runtime_error& e) {
        problem = std::string(_options.headless ? "cannot make an offscreen GL context: "
                                                : "cannot open a window: ") +
                  e.what();
        return false;
    }
    // Offscreen, only the screenshot frame needs drawing (the run's loop switches it on for that frame).
    if (_options.headless) _host->SetDrawing(false);
    return true;
}

bool Launcher::OpenSound() {
    // A second call repeats the first one's outcome without trying the device again, so the
    // warning about silence is logged once at most.
    if (_soundTried) return _sounds != nullptr;
    _soundTried = true;
    std::string problem;
    _audioDevice = backend::OpenAudioDevice(problem);
    if (!_audioDevice) {
        _engine.log().Warning("the game is silent: " + problem);
        return false;
    }
    _sounds = std::make_unique<audio::SoundPlayer>(_engine.Options().contentDir / "sounds", *_audioDevice,
                                                   _engine.log());
    // Made sounds are handed over before the player becomes the engine's output, so the first
    // sound played already finds them.
    if (_settings.madeSounds)
        for (std::string_view name : game::SoundEffectNames())
            _sounds->Provide(std::string(name), game::SynthesizeSound(name));
    _engine.audio().SetOutput(_sounds.get());
    return true;
}

bool Launcher::WriteRecordedInput(std::string& problem) const {
    return !_recorder || _recorder->Write(_options.recordInputFile, problem);
}

// Build goes first: Complete adds its own counts to the "dropped" and "totals" objects made there.
nlohmann::ordered_json Launcher::BuildReport(uint64_t frames, std::chrono::steady_clock::duration wall) {
    return _hooks.Complete(_report.Build(_engine, frames, wall));
}

}  // namespace haul::app
