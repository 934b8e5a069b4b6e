#include "app/runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/autopilot.h"
#include "app/display.h"
#include "app/input_recorder.h"
#include "app/report.h"
#include "app/run_hooks.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"

namespace haul::app {
namespace {

// What the run was asked to reach and did not, or "": a run cut short says so.
std::string Unreached(const Options& o, bool capReached, bool ended, bool shotTaken, uint64_t frames,
                      int levelsPlayed) {
    if (!o.screenshotFile.empty() && !shotTaken)
        return "the run ended at frame " + std::to_string(frames) + ", before --at-frame " +
               std::to_string(o.screenshotFrame) + ": no screenshot was written";
    if (!capReached || ended) return "";
    const std::string cap = "stopped at the headless cap of " + std::to_string(frames) + " frames ";
    if (o.autopilot)
        return cap + "after " + std::to_string(levelsPlayed) + " of " + std::to_string(o.levels) + " levels";
    switch (o.until) {
        case UntilCondition::Finish:
            return cap + "before the level's finish";
        case UntilCondition::SceneChange:
            return cap + "before a scene change";
        case UntilCondition::Quit:
            return cap + "before the game quit";
        case UntilCondition::None:
            break;
    }
    return "";
}

bool WriteReport(const nlohmann::ordered_json& report, const std::string& target, std::ostream& out,
                 std::ostream& err) {
    // Log texts may carry any bytes (a file's broken content quoted in a message): the report stays UTF-8.
    const std::string text =
        report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (target == "-") {
        out << text;
        return true;
    }
    std::ofstream file(target);
    file << text;
    if (!file) {
        err << "haul: cannot write the report to " << target << "\n";
        return false;
    }
    return true;
}

engine::EngineOptions EngineOptionsFor(const Options& options) {
    engine::EngineOptions eo;
    eo.headless = options.headless;
    if (options.headlessFps) eo.headlessFrameTime = 1.0 / *options.headlessFps;
    if (!options.dataDir.empty()) eo.dataDir = options.dataDir;
    if (!options.contentDir.empty()) eo.contentDir = options.contentDir;
    if (!options.stringsFile.empty()) eo.stringsFile = options.stringsFile;
    eo.seed = options.seed;
    eo.logToStderr = options.logToStderr;
    eo.programName = "haul";
    eo.screenWidth = options.windowWidth;
    eo.screenHeight = options.windowHeight;
    return eo;
}

// The scene the run starts in, loaded; false (with the reason on `err`) when it is not in the build.
bool LoadFirstScene(engine::Engine& engine, const Options& options, std::ostream& err) {
    if (!options.sceneFile.empty()) {
        engine.LoadSceneFile(options.sceneFile);
    } else {
        const int scene = options.scene.value_or(0);
        if (scene >= engine.SceneCount()) {
            err << "haul: --scene " << scene << " is not in the build (" << engine.SceneCount()
                << " scenes)\n";
            return false;
        }
        engine.LoadScene(scene);
    }
    engine.PerformPendingLoad();
    return true;
}

// What plays the run: the scripted input, the autopilot (also handed back typed), or none (the window's).
std::unique_ptr<engine::IInputSource> MakeInput(engine::Engine& engine, const Options& options,
                                                Autopilot*& autopilot) {
    autopilot = nullptr;
    if (!options.inputFile.empty())
        return std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::FromFile(options.inputFile));
    if (!options.autopilot) return nullptr;
    AutopilotOptions settings;
    settings.levels = options.levels;
    settings.routeDir = options.routeDir;
    settings.randomRoute = options.randomRoute;
    auto pilot = std::make_unique<Autopilot>(engine, settings);
    autopilot = pilot.get();
    return pilot;
}

// The frames of a run and when they stop.
class FrameLoop {
public:
    FrameLoop(engine::Engine& engine, const Options& options, const RunLimits& limits, const RunHooks& hooks,
              Display* display, const Autopilot* autopilot)
        : _engine(engine),
          _options(options),
          _limits(limits),
          _hooks(hooks),
          _display(display),
          _autopilot(autopilot) {}

    // Runs until a stop condition holds; false (with the reason on `err`) when a screenshot cannot be written
    // or a headless run meets a scene that is refused.
    bool Run(std::ostream& err) {
        const uint64_t headlessCap =
            _limits.headlessFramesPerLevel * static_cast<uint64_t>(_options.autopilot ? _options.levels : 1);
        const uint64_t maxFrames =
            _options.frames.value_or(_options.headless ? headlessCap : std::numeric_limits<uint64_t>::max());
        _capReached = !_options.frames && _options.headless;
        while (_frames < maxFrames) {
            if (_display && !_options.headless && !_display->PumpEvents()) break;
            Step();
            // A window keeps playing the scene it has; a headless run is a check, and fails.
            if (_options.headless && _engine.RefusedLoad()) {
                err << "haul: " << *_engine.RefusedLoad() << "\n";
                return false;
            }
            if (IsScreenshotFrame()) {
                if (!SaveScreenshot(err)) return false;
                _shotTaken = true;
                if (_options.headless && !_options.frames && _options.until == UntilCondition::None) {
                    _ended = true;
                    break;
                }
            }
            if (Done()) {
                _ended = true;
                break;
            }
        }
        _capReached = _capReached && _frames >= maxFrames;
        return true;
    }

    uint64_t Frames() const { return _frames; }
    // What the run was asked to reach and did not, or "".
    std::string Unreached() const {
        return app::Unreached(_options, _capReached, _ended, _shotTaken, _frames,
                              _autopilot ? _autopilot->LevelsPlayed() : 0);
    }

private:
    void Step() {
        if (_display) _display->BeforeFrame(_frames + 1);
        if (_options.headless)
            _engine.Frame();
        else
            _engine.Frame(_display->FrameTime());
        ++_frames;
    }

    bool IsScreenshotFrame() const {
        return _display && !_options.screenshotFile.empty() && _frames == _options.screenshotFrame;
    }

    bool SaveScreenshot(std::ostream& err) {
        std::string problem;
        if (_display->SaveScreenshot(_options.screenshotFile, problem)) return true;
        err << "haul: cannot write the screenshot " << _options.screenshotFile << ": " << problem << "\n";
        return false;
    }

    // The stop conditions after a frame; a scene load the run stops at is done first, for the report.
    bool Done() {
        if (_engine.QuitRequested()) return true;
        // In a window, Escape quits as closing the window does.
        if (!_options.headless && _engine.input().KeyPressed(engine::Key::Escape)) return true;
        if (_engine.HasPendingLoad() && _options.until == UntilCondition::SceneChange) {
            _engine.PerformPendingLoad();
            return true;
        }
        if (_options.until == UntilCondition::Finish &&
            _hooks.ResultCount() >= static_cast<size_t>(_options.levels))
            return true;
        // The autopilot has pressed through its levels: stop once the next scene is on its way.
        if (_autopilot && _autopilot->LevelsPlayed() >= _options.levels && _engine.HasPendingLoad()) {
            _engine.PerformPendingLoad();
            return true;
        }
        return false;
    }

    engine::Engine& _engine;
    const Options& _options;
    const RunLimits& _limits;
    const RunHooks& _hooks;
    Display* _display;
    const Autopilot* _autopilot;
    uint64_t _frames = 0;
    bool _ended = false, _shotTaken = false, _capReached = false;
};

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err, const RunLimits& limits) {
    Report report(!options.reportFile.empty());
    engine::EngineOptions engineOptions = EngineOptionsFor(options);
    engineOptions.logSink = report.Sink();
    engine::Engine engine(engineOptions);
    RunHooks hooks(engine, report);
    const auto wallStart = std::chrono::steady_clock::now();
    if (std::error_code ec; !std::filesystem::exists(engine.Options().contentDir / "build.json", ec)) {
        err << "haul: no game content in " << engine.Options().contentDir.string()
            << " (a folder with build.json; --content-dir DIR names another)\n";
        return 2;
    }
    std::unique_ptr<Display> display;
    std::unique_ptr<engine::IInputSource> input;
    std::unique_ptr<InputRecorder> recorder;
    Autopilot* autopilot = nullptr;
    uint64_t frames = 0;
    std::string unreached;
    try {
        RegisterAllTypes(engine);
        engine.LoadBuildSettings();
        if (!LoadFirstScene(engine, options, err)) return 2;
        input = MakeInput(engine, options, autopilot);
        if (!options.headless || !options.screenshotFile.empty()) {
            std::string problem;
            display = MakeDisplay(engine, options, problem);
            if (!display) {
                err << "haul: " << problem << "\n";
                return 2;
            }
        }
        engine::IInputSource* source = input                          ? input.get()
                                       : display && !options.headless ? display->Input()
                                                                      : nullptr;
        if (source && !options.recordInputFile.empty()) {
            recorder = std::make_unique<InputRecorder>(*source);
            source = recorder.get();
        }
        if (source) engine.SetInputSource(source);
        FrameLoop loop(engine, options, limits, hooks, display.get(), autopilot);
        const bool ran = loop.Run(err);
        frames = loop.Frames();
        if (!ran) return 2;
        unreached = loop.Unreached();
    } catch (const engine::ContentError& e) {
        err << "haul: " << e.what() << "\n";
        return 2;
    }
    if (recorder) {
        std::string problem;
        if (!recorder->Write(options.recordInputFile, problem)) {
            err << "haul: " << problem << "\n";
            return 2;
        }
    }
    if (!options.reportFile.empty()) {
        auto wall = std::chrono::steady_clock::now() - wallStart;
        if (!WriteReport(hooks.Complete(report.Build(engine, frames, wall)), options.reportFile, out, err))
            return 2;
    }
    if (!unreached.empty()) {
        err << "haul: " << unreached << "\n";
        return 3;
    }
    return 0;
}

}  // namespace haul::app
