#include "app/runner.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>

#include "app/autopilot.h"
#include "app/launcher.h"
#include "app/stop_signals.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/engine.h"
#include "platform/engine/files/file_util.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/render/host.h"

namespace haul::app {
namespace {

// What the run was asked to reach and did not, or "": a run cut short says so.
std::string Unreached(const Options& o, bool capReached, bool ended, bool shotTaken, uint64_t frames,
                      int levelsPlayed) {
    // Tested ahead of the cap because a missed screenshot counts however the run ended: with 100
    // frames asked for and the screenshot due at frame 200, no cap is involved, yet the run has
    // fallen short.
    if (!o.screenshotFile.empty() && !shotTaken)
        return "the run ended at frame " + std::to_string(frames) + ", before --at-frame " +
               std::to_string(o.screenshotFrame) + ": no screenshot was written";
    // A stop condition met on the very last frame allowed sets both flags, and then the run did
    // reach its goal.
    if (!capReached || ended) return "";
    const std::string cap = "stopped at the headless cap of " + std::to_string(frames) + " frames ";
    // The autopilot's levels are reported in preference to the until condition, since they also
    // set the size of the cap.
    if (o.autopilot)
        return cap + "after " + std::to_string(levelsPlayed) + " of " + std::to_string(o.levels) + " levels";
    switch (o.until) {
        case UntilCondition::Finish:
            return cap + "before the level's finish";
        case UntilCondition::SceneChange:
            return cap + "before a scene change";
        case UntilCondition::Quit:
            return cap + "before the game quit";
        // With nothing to wait for, running up to the cap is a normal end and gives no message.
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
    std::string problem;
    if (!engine::WriteUserFile(target, text, &problem)) {
        err << "haul: cannot write the report: " << problem << "\n";
        return false;
    }
    return true;
}

// The last frame a run plays: its --frames, else for a headless run its cap, else none.
uint64_t LastFrameOfRun(const Options& options, const RunLimits& limits) {
    const uint64_t headlessCap =
        limits.headlessFramesPerLevel * static_cast<uint64_t>(options.autopilot ? options.levels : 1);
    return options.frames.value_or(options.headless ? headlessCap : std::numeric_limits<uint64_t>::max());
}

// The frames of a run and when they stop.
class FrameLoop {
public:
    FrameLoop(Launcher& launcher, const Options& options, const RunLimits& limits)
        : _engine(launcher.engine()),
          _options(options),
          _limits(limits),
          _hooks(launcher.hooks()),
          _host(launcher.host()),
          _autopilot(launcher.autopilot()) {}

    // Runs until a stop condition holds; false (with the reason on `err`) when a screenshot cannot be written
    // or a headless run meets a scene that is refused.
    bool Run(std::ostream& err) {
        const uint64_t maxFrames = LastFrameOfRun(_options, _limits);
        _capReached = !_options.frames && _options.headless;
        while (_frames < maxFrames) {
            if (_host && !_options.headless && !_host->PumpEvents()) break;
            // A headless run that is told to stop ends here, between two frames, as a finished one does.
            if (_options.headless && StopSignals::Received()) {
                _ended = true;
                break;
            }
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
        if (_options.headless) {
            // Offscreen, only the screenshot frame is drawn.
            if (_host) _host->SetDrawing(_frames + 1 == _options.screenshotFrame);
            _engine.Frame();
        } else {
            _engine.Frame(_host->WaitForFrame());
        }
        ++_frames;
    }

    bool IsScreenshotFrame() const {
        return _host && !_options.screenshotFile.empty() && _frames == _options.screenshotFrame;
    }

    bool SaveScreenshot(std::ostream& err) {
        std::string problem;
        if (_host->SaveScreenshot(_options.screenshotFile, &problem)) return true;
        err << "haul: cannot write the screenshot " << _options.screenshotFile << ": " << problem << "\n";
        return false;
    }

    // The stop conditions after a frame; a scene load the run stops at is done first, for the report.
    bool Done() {
        if (_engine.QuitRequested()) return true;
        // In a window, Escape quits as closing the window does.
        if (!_options.headless && _engine.input().KeyPressed(engine::Key::Escape)) return true;
        // Other conditions leave a pending load to the engine; only a run waiting for the change
        // performs it here.
        if (_engine.HasPendingLoad() && _options.until == UntilCondition::SceneChange) {
            _engine.PerformPendingLoad();
            return true;
        }
        // Compares the number of results, not the finished flag, which stays true after the first
        // level: with 3 levels the run goes on until the third result.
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
    render::Host* _host;
    const Autopilot* _autopilot;
    uint64_t _frames = 0;
    bool _ended = false, _shotTaken = false, _capReached = false;
};

int RunGame(const Options& options, std::ostream& out, std::ostream& err, const RunLimits& limits) {
    LaunchSettings settings;
    // An event the run cannot reach is refused with the script, before anything plays.
    settings.lastScriptFrame = std::min(LastFrameOfRun(options, limits), engine::ScriptBounds::kAnyRun);
    settings.lastRouteFrame = limits.headlessFramesPerLevel;
    Launcher launcher(options, settings);
    const auto wallStart = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    std::string unreached;
    try {
        if (std::string problem; !launcher.Start(problem)) {
            err << "haul: " << problem << "\n";
            return 2;
        }
        FrameLoop loop(launcher, options, limits);
        const bool ran = loop.Run(err);
        frames = loop.Frames();
        if (!ran) return 2;
        unreached = loop.Unreached();
    } catch (const engine::ContentError& e) {
        err << "haul: " << e.what() << "\n";
        return 2;
    }
    if (std::string problem; !launcher.WriteRecordedInput(problem)) {
        err << "haul: " << problem << "\n";
        return 2;
    }
    if (!options.reportFile.empty()) {
        auto wall = std::chrono::steady_clock::now() - wallStart;
        if (!WriteReport(launcher.BuildReport(frames, wall), options.reportFile, out, err)) return 2;
    }
    if (const int signal = StopSignals::Received(); options.headless && signal)
        return StopSignals::ExitCode(signal);
    if (!unreached.empty()) {
        err << "haul: " << unreached << "\n";
        return 3;
    }
    return 0;
}

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err, const RunLimits& limits) {
    // First: the engine it outlives writes its last prefs when it goes, and no signal may cut that short.
    std::optional<StopSignals> stopSignals;
    if (options.headless) stopSignals.emplace();
    try {
        return RunGame(options, out, err, limits);
    } catch (const std::filesystem::filesystem_error& e) {
        // Every file the game reads and writes names its own problems; this is a last guard.
        err << "haul: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace haul::app
