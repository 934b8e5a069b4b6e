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
#include "platform/engine/content_error.h"
#include "platform/engine/engine.h"
#include "platform/engine/scripted_input.h"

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

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err, const RunLimits& limits) {
    engine::EngineOptions eo;
    eo.headless = options.headless;
    if (!options.dataDir.empty()) eo.dataDir = options.dataDir;
    if (!options.contentDir.empty()) eo.contentDir = options.contentDir;
    eo.seed = options.seed;
    eo.screenWidth = options.windowWidth;
    eo.screenHeight = options.windowHeight;

    Report report(!options.reportFile.empty());
    engine::Engine engine(eo);
    RunHooks hooks(engine, report);

    std::unique_ptr<Display> display;
    std::unique_ptr<engine::IInputSource> input;
    std::unique_ptr<InputRecorder> recorder;
    Autopilot* autopilot = nullptr;
    uint64_t frames = 0;
    bool ended = false, shotTaken = false, capReached = false;
    auto wallStart = std::chrono::steady_clock::now();
    if (std::error_code ec; !std::filesystem::exists(engine.Options().contentDir / "build.json", ec)) {
        err << "haul: no game content in " << engine.Options().contentDir.string()
            << " (a folder with build.json; --content-dir DIR names another)\n";
        return 2;
    }
    try {
        RegisterAllTypes(engine);
        engine.LoadBuildSettings();
        if (!options.sceneFile.empty()) {
            engine.LoadSceneFile(options.sceneFile);
        } else {
            int scene = options.scene.value_or(0);
            if (scene >= engine.SceneCount()) {
                err << "haul: --scene " << scene << " is not in the build (" << engine.SceneCount()
                    << " scenes)\n";
                return 2;
            }
            engine.LoadScene(scene);
        }
        engine.PerformPendingLoad();

        if (!options.inputFile.empty()) {
            input =
                std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::FromFile(options.inputFile));
        } else if (options.autopilot) {
            AutopilotOptions pilot;
            pilot.levels = options.levels;
            pilot.routeDir = options.routeDir;
            pilot.randomRoute = options.randomRoute;
            input = MakeAutopilot(engine, pilot);
            autopilot = dynamic_cast<Autopilot*>(input.get());
        }
        bool needsDisplay = !options.headless || !options.screenshotFile.empty();
        if (needsDisplay) {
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

        const uint64_t headlessCap =
            limits.headlessFramesPerLevel * static_cast<uint64_t>(options.autopilot ? options.levels : 1);
        const uint64_t maxFrames =
            options.frames.value_or(options.headless ? headlessCap : std::numeric_limits<uint64_t>::max());
        capReached = !options.frames && options.headless;
        while (frames < maxFrames) {
            if (display && !options.headless && !display->PumpEvents()) break;
            if (display) display->BeforeFrame(frames + 1);
            if (options.headless)
                engine.Frame();
            else
                engine.Frame(display->FrameTime());
            ++frames;
            // A window keeps playing the scene it has; a headless run is a check, and fails.
            if (options.headless && engine.RefusedLoad()) {
                err << "haul: " << *engine.RefusedLoad() << "\n";
                return 2;
            }
            if (display && !options.screenshotFile.empty() && frames == options.screenshotFrame) {
                std::string problem;
                if (!display->SaveScreenshot(options.screenshotFile, problem)) {
                    err << "haul: cannot write the screenshot " << options.screenshotFile << ": " << problem
                        << "\n";
                    return 2;
                }
                shotTaken = true;
                if (options.headless && !options.frames && options.until == UntilCondition::None) {
                    ended = true;
                    break;
                }
            }
            if (engine.QuitRequested()) {
                ended = true;
                break;
            }
            // In a window, Escape quits as closing the window does.
            if (!options.headless && engine.input().KeyPressed(engine::Key::Escape)) break;
            if (engine.HasPendingLoad() && options.until == UntilCondition::SceneChange) {
                engine.PerformPendingLoad();
                ended = true;
                break;
            }
            if (options.until == UntilCondition::Finish &&
                hooks.ResultCount() >= static_cast<size_t>(options.levels)) {
                ended = true;
                break;
            }
            // The autopilot has pressed through its levels: stop once the next scene is on its way.
            if (autopilot && autopilot->LevelsPlayed() >= options.levels && engine.HasPendingLoad()) {
                engine.PerformPendingLoad();
                ended = true;
                break;
            }
        }
        capReached = capReached && frames >= maxFrames;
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
    const std::string unreached =
        Unreached(options, capReached, ended, shotTaken, frames, autopilot ? autopilot->LevelsPlayed() : 0);
    if (!unreached.empty()) {
        err << "haul: " << unreached << "\n";
        return 3;
    }
    return 0;
}

}  // namespace haul::app
