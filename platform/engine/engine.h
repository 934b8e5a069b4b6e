#pragma once
// The engine: services (time, input, prefs, resources, random, log frame stamp, physics, GUI list, sound), the
// build's scene list and scene loading, and the frame loop.
//
// One frame, in order: pending scene load -> input -> wake of a newly loaded scene -> OnFirstFrame of
// behaviours that have not had it -> fixed steps (OnPhysicsStep, physics step, OnTriggerEnter) -> OnFrame ->
// routines -> tweens -> OnAfterUpdates -> render -> OnImmediateGui (and the GUI draw) -> deferred destroys.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/components/gui.h"
// The engine holds the registries; what builds or registers components includes their reflection
// (platform/engine/components/registry.h).
#include "platform/engine/components/registry_fwd.h"
#include "platform/engine/core/audio.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/files/background_job.h"
#include "platform/engine/files/held_directory.h"
#include "platform/engine/files/prefs.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/extensions.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/resources/resources.h"
#include "platform/engine/resources/strings.h"
#include "platform/engine/time/routine.h"
#include "platform/engine/time/time.h"

namespace haul::engine {

class PhysicsWorld;
class Fonts;

struct EngineOptions {
    bool headless = true;
    double headlessFrameTime = 1.0 / 60.0;
    std::filesystem::path contentDir;   // empty: DefaultContentDir()
    std::filesystem::path dataDir;      // empty: --data-dir rules (see DefaultDataDir)
    std::filesystem::path stringsFile;  // empty: strings.json of the content dir
    std::optional<uint64_t> seed;
    bool logToStderr = true;  // echo warnings and errors of the engine's log
    std::string programName;  // the echo's "<program>: " prefix; none when empty
    // A sink of the engine's log from its first entry on (what the constructor reports: a corrupt prefs file);
    // whatever it writes to outlives the engine.
    Log::Sink logSink;
    // How the prefs are written off the frame; empty: DefaultWorkMode().
    std::optional<WorkMode> workMode;
    int screenWidth = 720;
    int screenHeight = 1280;
};

// $HAUL_DATA_DIR, else $XDG_DATA_HOME/haul, else ~/.local/share/haul. A relative XDG_DATA_HOME is ignored, as
// the XDG rules ask.
std::filesystem::path DefaultDataDir();
// $XDG_CONFIG_HOME/haul (an absolute one), else ~/.config/haul: what belongs to the desktop rather than to the
// game's progress (the window's place).
std::filesystem::path DefaultConfigDir();
// $HAUL_CONTENT_DIR, else share/haul beside the executable's folder (<prefix>/bin/haul finds
// <prefix>/share/haul).
std::filesystem::path DefaultContentDir();

// Hooks that other platform libraries hang into the frame.
enum class EngineStage {
    Tweens,       // after routines
    Render,       // after OnAfterUpdates
    Gui,          // after OnImmediateGui: draw the GUI list and present
    EndOfFrame,   // after deferred destroys
    SceneLoaded,  // a new scene was built (before it wakes)
};

struct Screen {
    int width = 720;
    int height = 1280;
    float dpi = 160;
    // How much larger than authored the player wants texts (UI and world texts): the text-size setting.
    float textScale = 1;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& Options() const { return _options; }
    bool IsHeadless() const { return _options.headless; }
    Log& log() { return _log; }
    Time& time() { return _time; }
    Input& input() { return _input; }
    Prefs& prefs() { return *_prefs; }
    // The jobs that run at the end of each frame (work kept off the frame, in FrameLoop mode).
    FrameLoopJobs& frameLoopJobs() { return _frameLoopJobs; }
    Resources& resources() { return *_resources; }
    // The texts the player reads (LoadBuildSettings reads them).
    const Strings& strings() const { return _strings; }
    Strings& strings() { return _strings; }
    Random& random() { return _random; }
    Gui& gui() { return _gui; }
    Audio& audio() { return _audio; }
    Layers& layers() { return _layers; }
    Screen& screen() { return _screen; }
    ComponentRegistry& components() { return *_components; }
    AssetRegistry& assets() { return *_assets; }
    RoutineScheduler& routines() { return _routines; }
    HandleTable& handles() { return _handles; }
    // What other libraries keep for this engine (the tween runner, ...); it goes after the scene.
    Extensions& extensions() { return _extensions; }
    const Extensions& extensions() const { return _extensions; }
    PhysicsWorld& physics() { return *_physics; }
    Fonts& fonts() { return *_fonts; }
    const std::filesystem::path& DataDir() const { return _dataDir; }
    // The data dir, opened once at the start: every file of it is reached from there.
    const std::shared_ptr<HeldDirectory>& heldDataDir() const { return _heldDataDir; }
    // Another copy of the game holds the data dir (its lock): this one reads the progress and writes nothing.
    bool IsReadOnly() const { return _heldDataDir->IsReadOnly(); }

    // Scene files of the build, relative to the content dir; index 0 is the boot scene.
    void SetBuildScenes(std::vector<std::string> scenes) { _buildScenes = std::move(scenes); }
    // Reads content/build.json: {"scenes": [...], "layers": {"8": "RopeHead", ...}}, and the strings file
    // (a content dir without strings.json gets a warning and texts that show their keys).
    void LoadBuildSettings();
    const std::vector<std::string>& BuildScenes() const { return _buildScenes; }
    int SceneCount() const { return static_cast<int>(_buildScenes.size()); }
    // Build index of the active scene; -1 for a scene file outside the build list or no scene.
    int ActiveSceneIndex() const;
    Scene* ActiveScene() const { return _scene.get(); }

    // Takes effect at the next frame boundary; the old scene is destroyed then.
    void LoadScene(int buildIndex);
    void LoadSceneFile(const std::filesystem::path& file);
    bool HasPendingLoad() const { return _pendingLoad.has_value(); }
    // Performs a pending load now (the frame loop does it at the start of a frame). ContentErrors propagate,
    // and the current scene stays.
    void PerformPendingLoad();
    // The message of the last load that Frame refused (a broken scene file); the current scene stayed.
    const std::optional<std::string>& RefusedLoad() const { return _refusedLoad; }

    // One frame with the headless frame time, or with the given real frame time. While the input has no
    // focus the game is paused: frames still count and draw, but the clock stops and no behaviour, routine
    // or tween runs; the first frame after the pause advances the clock by at most one frame's time (of the
    // target frame rate, else of the headless frame time).
    void Frame();
    void Frame(double unscaledDeltaTime);
    bool IsPaused() const { return _paused; }
    // Time carried towards the next fixed step; 0 when a scene has just loaded.
    double FixedAccumulator() const { return _fixedAccumulator; }
    // The input's clock at the start of this frame: 0 in the first frame, then the real time of the frames
    // since, paused ones included (what a script's seconds count).
    double InputClock() const { return _inputClock; }
    // Where a moment of this frame's input (on the input clock) falls on the fixed steps' clock: as long
    // before the game time the steps have reached (with what they carry) as it came before the input clock's
    // now, within the frame (the frame about to run, while its events are asked for).
    double FixedClockOf(double inputTime) const;
    static constexpr double kMomentTolerance = 0.0005;
    // Now on the fixed steps' clock: the end of the step that runs, else where the frame's time has brought it.
    double FixedClock() const;

    int AddHook(EngineStage stage, std::function<void()> hook);
    void RemoveHook(int id);

    void SetInputSource(IInputSource* source) { _inputSource = source; }
    IInputSource* InputSource() const { return _inputSource; }

    // Opening an address in the browser: logged in headless mode, handed to the opener in window mode.
    void OpenURL(const std::string& url);
    void SetUrlOpener(std::function<bool(const std::string&)> opener) { _urlOpener = std::move(opener); }

    // A number no other scene of this engine had.
    uint64_t NextSceneSerial() { return _nextSceneSerial++; }

    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Maximum fixed steps per frame; longer frames drop the rest (like a clamped frame time).
    static constexpr int kMaxFixedSteps = 16;
    // The keys of the texts shown at the bottom of the screen while the prefs cannot be written, and while
    // another copy of the game holds the data dir.
    static constexpr const char* kNotSavingNotice = "notice.not-saving";
    static constexpr const char* kReadOnlyNotice = "notice.read-only";

private:
    struct PendingLoad {
        int buildIndex;
        std::filesystem::path file;
    };
    struct Hook {
        int id;
        EngineStage stage;
        std::function<void()> call;
    };
    void RunHooks(EngineStage stage);
    void LoadStrings();
    // End of frame: changes to the prefs go to their writer, work kept off the frame runs where the build has
    // no threads, and what other threads logged is delivered.
    void EndFrameWork();
    // The fixed steps that `frameTime` seconds of game time bring due.
    void RunFixedSteps(double frameTime);
    void PausedFrame();
    // The line at the bottom of the screen about the progress, when it is not being saved here.
    void ShowSavingNotice();

    EngineOptions _options;
    Log _log;                      // first: everything else may write to it
    HandleTable _handles;          // first: it outlives every object of the engine's scenes
    FrameLoopJobs _frameLoopJobs;  // before whatever makes jobs: they leave it when they stop
    Extensions _extensions;
    std::filesystem::path _dataDir;
    std::shared_ptr<HeldDirectory> _heldDataDir;
    Time _time;
    Input _input;
    Random _random;
    Gui _gui;
    Audio _audio;
    Layers _layers;
    Strings _strings{&_log};
    Screen _screen;
    std::unique_ptr<ComponentRegistry> _components;
    std::unique_ptr<AssetRegistry> _assets;
    std::unique_ptr<Prefs> _prefs;
    std::unique_ptr<Resources> _resources;
    RoutineScheduler _routines;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<Fonts> _fonts;
    std::vector<std::string> _buildScenes;
    std::unique_ptr<Scene> _scene;
    std::optional<PendingLoad> _pendingLoad;
    std::optional<std::string> _refusedLoad;
    bool _sceneNeedsWake = false;
    double _fixedAccumulator = 0;
    double _inputClock = 0;
    double _inputClockOfEnd =
        0;  // the input clock the fixed steps' end (fixed time and what it carries) stands for
    std::vector<Hook> _hooks;
    int _nextHookId = 1;
    IInputSource* _inputSource = nullptr;
    std::vector<InputEvent> _frameEvents;
    std::function<bool(const std::string&)> _urlOpener;
    bool _quitRequested = false;
    uint64_t _nextSceneSerial = 1;
    bool _paused = false;
};

// Registers the engine's own component and asset types; the Engine constructor calls it.
void RegisterEngineTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace haul::engine
