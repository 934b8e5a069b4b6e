#include "platform/engine/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/components/font.h"
#include "platform/engine/components/registry.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/quoted.h"
#include "platform/engine/files/json_reader.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/resources/scene_loader.h"

namespace haul::engine {
namespace {

// An XDG base directory's variable, when it holds an absolute path: the XDG rules ignore relative ones.
std::optional<std::filesystem::path> XdgDir(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    const std::filesystem::path dir(value);
    if (!dir.is_absolute()) return std::nullopt;
    return dir;
}

// $<xdgVariable>/haul, else ~/<homeRelative>/haul, else .haul in the working folder.
std::filesystem::path XdgGameDir(const char* xdgVariable, const std::filesystem::path& homeRelative) {
    if (std::optional<std::filesystem::path> xdg = XdgDir(xdgVariable)) return *xdg / "haul";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / homeRelative / "haul";
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return (ec ? std::filesystem::path(".") : here) / ".haul";
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    if (const char* dir = std::getenv("HAUL_DATA_DIR"); dir && *dir) return dir;
    return XdgGameDir("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path DefaultConfigDir() {
    return XdgGameDir("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DefaultContentDir() {
    if (const char* dir = std::getenv("HAUL_CONTENT_DIR"); dir && *dir) return dir;
    // Installed, the content sits in <prefix>/share/haul beside <prefix>/bin; a build tree links it there
    // too. Found from the executable, never from a path written into it, so a moved install still works.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path())
        return (exe.parent_path().parent_path() / "share" / "haul").lexically_normal();
    return "content";
}

Engine::Engine(EngineOptions options) : _options(std::move(options)), _routines(_time, _log) {
    _log.SetFrameSource(&_time.frameCount);
    _log.SetStderrEnabled(_options.logToStderr);
    _log.SetProgramName(_options.programName);
    if (_options.logSink) _log.AddSink(_options.logSink);
    _dataDir = _options.dataDir.empty() ? DefaultDataDir() : _options.dataDir;
    if (_options.contentDir.empty()) _options.contentDir = DefaultContentDir();
    if (_options.seed) _random.Seed(*_options.seed);
    _screen.width = _options.screenWidth;
    _screen.height = _options.screenHeight;
    _components = std::make_unique<ComponentRegistry>();
    _assets = std::make_unique<AssetRegistry>();
    RegisterEngineTypes(*_components, *_assets);
    _heldDataDir = std::make_shared<HeldDirectory>(_dataDir);
    if (_heldDataDir->TakeLock() == HeldDirectory::Lock::HeldElsewhere)
        _log.Warning("another copy of the game holds the data dir " + _dataDir.string() +
                     ": this one keeps its progress to itself and writes nothing there");
    _prefs = std::make_unique<Prefs>(_heldDataDir, "prefs.json", &_log,
                                     _options.workMode.value_or(DefaultWorkMode()), &_frameLoopJobs);
    _resources = std::make_unique<Resources>(_options.contentDir, *_assets, *_components, _layers);
    _physics = std::make_unique<PhysicsWorld>(*this);
    _fonts = std::make_unique<Fonts>(_options.contentDir, _log);
}

Engine::~Engine() {
    _scene.reset();
    _extensions.Clear();
    _routines.StopAll();
    _physics.reset();
    if (_prefs) _prefs->Save();
    _log.DeliverPosted();
}

void Engine::LoadBuildSettings() {
    std::filesystem::path file = _options.contentDir / "build.json";
    nlohmann::json doc = ReadJsonFile(file, FileKind::BuildSettings);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw ContentError(file.string(), "", "expected {\"scenes\": [...]}");
    std::vector<std::string> scenes;
    for (const auto& s : doc["scenes"]) {
        if (!s.is_string()) throw ContentError(file.string(), "", "every scene is a file name");
        const std::string name = s.get<std::string>();
        // A NUL would cut the name short where the system reads it: another file than the one named.
        if (HasControlCharacter(name))
            throw ContentError(
                file.string(), "",
                "scene " + Quoted(name) + " is not a file name (it holds a control character)");
        // Scene files live in the content folder, like every other resource: never a path out of it.
        const std::filesystem::path path(name);
        bool inside = !name.empty() && path.is_relative() && !path.has_root_name();
        for (const auto& part : path)
            inside = inside && part != "..";
        if (!inside)
            throw ContentError(file.string(), "",
                               "scene " + Quoted(name) + " is not a file inside the content folder");
        scenes.push_back(name);
    }
    if (scenes.empty()) throw ContentError(file.string(), "", "the build lists no scene");
    if (doc.contains("layers")) {
        const auto& layers = doc["layers"];
        if (!layers.is_object()) throw ContentError(file.string(), "", "\"layers\" maps numbers to names");
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            int number = -1;
            try {
                number = std::stoi(it.key());
            } catch (...) {
            }
            if (number < 8 || number >= Layers::kCount || !it.value().is_string())
                throw ContentError(file.string(), "",
                                   "layer " + Quoted(it.key()) + " must be a number 8..31 with a name");
            _layers.SetName(number, it.value().get<std::string>());
        }
    }
    _buildScenes = std::move(scenes);
    LoadStrings();
}

void Engine::LoadStrings() {
    const bool given = !_options.stringsFile.empty();
    const std::filesystem::path file = given ? _options.stringsFile : _options.contentDir / "strings.json";
    std::error_code ec;
    if (!given && !std::filesystem::exists(file, ec)) {
        _log.Warning(file.string() + ": no strings file; the texts show their keys");
        return;
    }
    _strings.Load(file);
}

int Engine::ActiveSceneIndex() const {
    return _scene ? _scene->BuildIndex() : -1;
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        _log.Error("scene " + std::to_string(buildIndex) + " is not in the build (" +
                   std::to_string(SceneCount()) + " scenes)");
        return;
    }
    _pendingLoad =
        PendingLoad{buildIndex, _options.contentDir / _buildScenes[static_cast<size_t>(buildIndex)]};
}

void Engine::LoadSceneFile(const std::filesystem::path& file) {
    _pendingLoad = PendingLoad{-1, file};
}

void Engine::PerformPendingLoad() {
    if (!_pendingLoad) return;
    PendingLoad load = *_pendingLoad;
    _pendingLoad.reset();
    nlohmann::json doc = ReadJsonFile(load.file, FileKind::Scene);
    std::string name = load.file.stem().string();
    if (doc.is_object() && doc.contains("name") && doc["name"].is_string())
        name = doc["name"].get<std::string>();
    // Built beside the current scene, which stays when the new one is refused: nothing of a scene that is
    // being built wakes or enters the physics world.
    auto fresh = std::make_unique<Scene>(*this, name, load.buildIndex, load.file.string());
    SceneLoader::Build(*fresh, doc, load.file.string());
    _scene.reset();
    _physics->Clear();
    _input.Reset();
    // A level plays the same whatever came before it: the physics steps start on the first frame's time.
    _fixedAccumulator = 0;
    _scene = std::move(fresh);
    _sceneNeedsWake = true;
    RunHooks(EngineStage::SceneLoaded);
}

void Engine::Frame() {
    Frame(_options.headlessFrameTime);
}

void Engine::Frame(double unscaledDeltaTime) {
    try {
        PerformPendingLoad();
    } catch (const ContentError& e) {
        // The game goes on in the scene it has; the caller decides whether a refused load ends the run.
        _log.Error(std::string("scene load refused: ") + e.what());
        _refusedLoad = e.what();
    }

    _time.frameCount += 1;
    // The input's clock runs with the real time of every frame, paused ones too: a script's seconds are
    // those of the run as it was played.
    const double frameTime = unscaledDeltaTime > 0 ? unscaledDeltaTime : 0;
    if (_time.frameCount > 1) _inputClock += frameTime;
    _frameEvents.clear();
    if (_inputSource) _inputSource->EventsForFrame(_time.frameCount, _inputClock, _frameEvents);
    // Events whose source does not know when they happened came some time since the frame before.
    const double since = _time.frameCount > 1 ? frameTime : 0;
    for (size_t i = 0; i < _frameEvents.size(); ++i)
        if (_frameEvents[i].time < 0)
            _frameEvents[i].time =
                _inputClock - since +
                since * static_cast<double>(i + 1) / static_cast<double>(_frameEvents.size());
    // Input that arrives while the game is paused reaches the first frame after it.
    _input.BeginFrame(_frameEvents, _paused);
    if (!_input.HasFocus()) {
        PausedFrame();
        return;
    }

    double unscaled = frameTime;
    if (_paused) {
        // However long the pause was, the game goes on from where it stopped.
        _paused = false;
        const double oneFrame =
            _time.targetFrameRate > 0 ? 1.0 / _time.targetFrameRate : _options.headlessFrameTime;
        if (unscaled > oneFrame) unscaled = oneFrame;
    }
    double clamped = unscaled > _time.maximumDeltaTime ? _time.maximumDeltaTime : unscaled;
    _time.unscaledDeltaTime = static_cast<float>(unscaled);
    _time.deltaTime = static_cast<float>(clamped * _time.timeScale);
    if (_time.frameCount > 1) {
        _time.unscaledTime += unscaled;
        _time.time += _time.deltaTime;
    }

    Scene* scene = _scene.get();
    // A scene's first frame has no time behind it: the fixed steps of each later frame stand for the time
    // since the frame before, so a step runs at the same moment of the scene at any frame rate.
    const bool sceneBegins = scene && _sceneNeedsWake;
    if (sceneBegins) {
        _sceneNeedsWake = false;
        scene->WakeAll();
    }
    if (scene) {
        scene->RunFirstFrames();
        _inputClockOfEnd = _inputClock;
        RunFixedSteps(sceneBegins ? 0.0 : _time.deltaTime);
        scene->ForEachBehaviour(callback::Frame, "OnFrame", [](Behaviour& b) { b.OnFrame(); });
    }
    _routines.ResumeDue();
    RunHooks(EngineStage::Tweens);
    if (scene)
        scene->ForEachBehaviour(callback::AfterUpdates, "OnAfterUpdates",
                                [](Behaviour& b) { b.OnAfterUpdates(); });
    RunHooks(EngineStage::Render);
    _gui.Clear();
    if (scene)
        scene->ForEachBehaviour(callback::ImmediateGui, "OnImmediateGui",
                                [](Behaviour& b) { b.OnImmediateGui(); });
    ShowSavingNotice();
    RunHooks(EngineStage::Gui);
    if (scene) scene->ProcessDestroys();
    EndFrameWork();
    RunHooks(EngineStage::EndOfFrame);
}

void Engine::ShowSavingNotice() {
    const char* text = IsReadOnly() ? kReadOnlyNotice : _prefs->IsWriteFailing() ? kNotSavingNotice : nullptr;
    if (!text) return;
    GuiLabel notice;
    notice.rect = GuiRect{0, static_cast<float>(_screen.height) - 44, static_cast<float>(_screen.width), 32};
    notice.text = _strings.Get(text);
    notice.fontSize = std::max(14, _screen.height / 64);
    notice.alignment = TextAnchor::MiddleCenter;
    notice.color = Color(0.2f, 0.2f, 0.2f, 1.0f);
    _gui.Label(notice);
}

void Engine::EndFrameWork() {
    _prefs->Commit();
    _frameLoopJobs.RunDue();
    _log.DeliverPosted();
}

double Engine::FixedClockOf(double inputTime) const {
    const double end = _time.fixedTime + _fixedAccumulator;
    // While the input source is asked for a frame's events, the frame's time has not run yet: its moments
    // fall after the end the steps have reached, by as much as the frame will bring.
    const double ahead =
        std::min(_inputClock - _inputClockOfEnd, static_cast<double>(_time.maximumDeltaTime)) *
        _time.timeScale;
    const double frame = ahead > 0 ? ahead : _time.deltaTime;
    const double at = end + ahead - (_inputClock - inputTime) * _time.timeScale;
    // A moment a hair past the frame (a script's time, written to a tenth of a millisecond) keeps its own.
    return std::clamp(at, end + ahead - frame, end + ahead + kMomentTolerance);
}

double Engine::FixedClock() const {
    return _time.inFixedStep ? _time.fixedTime + _time.fixedDeltaTime : _time.fixedTime + _fixedAccumulator;
}

void Engine::PausedFrame() {
    // The clock stands still (the frame times stay those of the last frame that ran) and no behaviour runs;
    // the frame is still drawn (the host shows the pause), with the last frame's GUI labels.
    _paused = true;
    RunHooks(EngineStage::Render);
    RunHooks(EngineStage::Gui);
    // Writes kept off the frame go on while paused (a game sent to the background is saved).
    EndFrameWork();
    RunHooks(EngineStage::EndOfFrame);
}

void Engine::RunFixedSteps(double frameTime) {
    Scene* scene = _scene.get();
    _fixedAccumulator += frameTime;
    const double step = _time.fixedDeltaTime > 0 ? _time.fixedDeltaTime : 0.02;
    // A small tolerance so a frame time that is a whole number of steps in theory runs them all. The count
    // is known before the first step (a step may share out what the frame allows).
    int steps = 0;
    for (double left = _fixedAccumulator; left + 1e-9 >= step && steps < kMaxFixedSteps; left -= step)
        ++steps;
    const float frameDelta = _time.deltaTime;
    _time.fixedStepCount = steps;
    for (int i = 0; i < steps; ++i) {
        _fixedAccumulator -= step;
        _time.inFixedStep = true;
        _time.deltaTime = static_cast<float>(step);
        scene->ForEachBehaviour(callback::PhysicsStep, "OnPhysicsStep",
                                [](Behaviour& b) { b.OnPhysicsStep(); });
        _physics->Step(static_cast<float>(step));
        _physics->DispatchContacts();
        _time.fixedTime += step;
        _time.inFixedStep = false;
        _time.deltaTime = frameDelta;
    }
    if (steps == kMaxFixedSteps) _fixedAccumulator = 0;
}

int Engine::AddHook(EngineStage stage, std::function<void()> hook) {
    int id = _nextHookId++;
    _hooks.push_back(Hook{id, stage, std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(EngineStage stage) {
    for (size_t i = 0; i < _hooks.size(); ++i) {
        if (_hooks[i].stage != stage) continue;
        try {
            _hooks[i].call();
        } catch (const ContentError&) {
            throw;
        } catch (...) {
            _log.CurrentException("engine hook");
        }
    }
}

void Engine::OpenURL(const std::string& url) {
    if (_options.headless || !_urlOpener) {
        _log.Info("open url: " + url);
        return;
    }
    if (!_urlOpener(url)) _log.Warning("could not open url: " + url);
}

}  // namespace haul::engine
