// The game in a browser: the page (index.html) loads this module, which mounts the browser's storage at the
// data dir, reads what it holds, then runs the game from the browser's animation frames on the page's canvas.
//
// The page's address may carry options: ?pixelratio=R (draw R pixels a CSS pixel) and ?msaa=N (N samples a
// pixel), each fixing what is otherwise chosen from the screen and adapted to the frame time; and for
// developers ?scene=N (start there instead of the boot scene), ?autopilot=K (play K levels by itself),
// ?bench=N (play level 1 with the autopilot as fast as the browser draws, N frames at the fixed frame time
// after ?warmup=W untimed ones, and put the figures in the page's "data-bench" attribute).
//
// Without the browser's storage (no IndexedDB, or one that fails) the game plays from memory and says so at
// the bottom of the screen; a copy that fails is tried again when the data changes.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/launcher.h"
#include "app/page_status.h"
#include "app/run_hooks.h"
#include "app/storage_sync.h"
#include "app/touch_targets.h"
#include "framework/services/money.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/host.h"
#include "platform/render/renderer.h"
#include "platform/sdk/haptics_sdk.h"
#include "platform/sdk/sdk_recorder.h"

namespace haul::app {
namespace {

// The data dir is where the page mounts the browser's storage (haul_storage_open); the content is preloaded.
constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";
constexpr const char* kNotSavingNotice = "Progress is not being saved in this browser";

// [SECTION] The page

// The JavaScript below is not C++: clang-format leaves it alone.
// clang-format off
EM_JS(int, haul_page_option, (const char* name, int fallback), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return fallback;
    var number = parseInt(value === "" ? "1" : value, 10);
    return isNaN(number) ? fallback : number;
});

// A number option of the page's address; NaN when it is not there or no number.
EM_JS(double, haul_page_number, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null || value === "" ? NaN : Number(value);
});

EM_JS(void, haul_page_notice, (const char* text), {
    if (Module.haulNotice) Module.haulNotice(UTF8ToString(text));
});

EM_JS(void, haul_page_vibrate, (int milliseconds), {
    if (Module.haulVibrate) Module.haulVibrate(milliseconds);
});

EM_JS(void, haul_page_set, (const char* attribute, const char* value),
      { document.documentElement.setAttribute(UTF8ToString(attribute), UTF8ToString(value)); });

EM_JS(void, haul_page_fail, (const char* text), {
    if (Module.haulFail) Module.haulFail(UTF8ToString(text));
});

EM_JS(void, haul_console, (int level, const char* text), {
    var line = "haul: " + UTF8ToString(text);
    if (level === 2)
        console.error(line);
    else if (level === 1)
        console.warn(line);
    else
        console.log(line);
});

// [SECTION] The browser's storage (IndexedDB through the file system's IDBFS)

// Names, sizes and change times of every file below the data dir, folded into one number.
EM_JS(double, haul_data_signature, (), {
    var a = 0x811c9dc5, b = 0x01000193;
    function fold(text) {
        for (var i = 0; i < text.length; ++i) {
            a = Math.imul(a ^ text.charCodeAt(i), 0x01000193) >>> 0;
            b = Math.imul(b ^ text.charCodeAt(i), 0x5bd1e995) >>> 0;
        }
    }
    function walk(dir) {
        FS.readdir(dir).forEach(function(name) {
            if (name === "." || name === "..") return;
            var path = dir + "/" + name;
            var stat = FS.stat(path);
            if (FS.isDir(stat.mode))
                walk(path);
            else
                fold(path + ":" + stat.size + ":" + stat.mtime.getTime() + ";");
        });
    }
    walk("/data");
    return a * 2097152 + (b & 0x1fffff);
});

// Mounts the storage at the data dir and reads what it holds into it, then starts the game: with 1 when the
// storage is there, with 0 (the data dir in memory only) when the browser has none or it cannot be read.
EM_JS(void, haul_storage_open, (), {
    FS.mkdir("/data");
    var present = false;
    try {
        present = typeof indexedDB !== "undefined" && !!indexedDB;
    } catch (e) {
        // reading it throws where the browser forbids storage
    }
    if (!present) {
        console.warn("haul: this browser gives the page no storage (IndexedDB); playing from memory");
        Module._haul_web_start(0);
        return;
    }
    FS.mount(IDBFS, {}, "/data");
    FS.syncfs(
        true, function(error) {
            if (error) console.warn("haul: no stored progress could be read:", error);
            Module._haul_web_start(error ? 0 : 1);
        });
});

// A copy that neither succeeds nor fails in this time has failed (a transaction the browser aborted may never
// call back).
EM_JS(void, haul_storage_copy, (), {
    var done = false;
    function end(ok, error) {
        if (done) return;
        done = true;
        if (!ok) console.warn("haul: the browser's storage refused the progress:", error);
        Module._haul_web_stored(ok ? 1 : 0);
    }
    var timer = setTimeout(function() { end(false, "no answer in 10 s"); }, 10000);
    try {
        FS.syncfs(
            false, function(error) {
                clearTimeout(timer);
                end(!error, error);
            });
    } catch (e) {
        clearTimeout(timer);
        end(false, e);
    }
});
// clang-format on

// [SECTION] The game

struct PageOptions {
    std::optional<int> msaa;
    std::optional<double> pixelRatio;
    int scene = 0;
    int autopilot = 0;
    int benchFrames = 0;
    int benchWarmup = 0;
};

PageOptions ReadPageOptions() {
    PageOptions o;
    if (const double msaa = haul_page_number("msaa"); std::isfinite(msaa)) o.msaa = static_cast<int>(msaa);
    if (const double ratio = haul_page_number("pixelratio"); std::isfinite(ratio) && ratio > 0)
        o.pixelRatio = ratio;
    o.benchFrames = haul_page_option("bench", 0);
    o.benchWarmup = std::max(0, haul_page_option("warmup", 0));
    o.scene = haul_page_option("scene", o.benchFrames > 0 ? 1 : 0);
    o.autopilot = haul_page_option("autopilot", o.benchFrames > 0 ? 1000 : 0);
    return o;
}

// The console is the browser's: errors as errors, so that the page's tools see them.
void ToConsole(const engine::LogEntry& e) {
    haul_console(e.level == engine::LogLevel::Error     ? 2
                 : e.level == engine::LogLevel::Warning ? 1
                                                        : 0,
                 e.text.c_str());
}

// The page's options as the command line would give them.
Options LaunchOptions(const PageOptions& page) {
    Options o;
    o.contentDir = kContentDir;
    o.dataDir = kDataDir;
    o.logToStderr = false;
    o.msaa = page.msaa;
    o.scene = page.scene;
    o.autopilot = page.autopilot > 0;
    o.levels = std::max(page.autopilot, 1);
    return o;
}

class WebGame {
public:
    WebGame(const PageOptions& options, bool storage)
        : _options(options),
          _launcher(LaunchOptions(options), {.logSink = &ToConsole,
                                             .soundAtStart = false,
                                             .sceneOption = "?scene=",
                                             .madeSounds = true,
                                             .adaptiveQuality = true,
                                             .pixelRatio = options.pixelRatio}),
          _status(_launcher.engine(),
                  [](std::string_view s) { haul_page_set("data-status", std::string(s).c_str()); }),
          _storage(static_cast<uint64_t>(haul_data_signature())),
          _hasStorage(storage) {
        if (std::string problem; !_launcher.Start(problem)) throw std::invalid_argument(problem);
        _launcher.engine().audio().AddListener([this](std::string_view) { ++_soundsPlayed; });
        if (!_hasStorage) haul_page_notice(kNotSavingNotice);
        // The vibration switch's tick, where the browser can buzz.
        sdk::HapticsSdk::SetPlayer([] { haul_page_vibrate(15); });
    }

    void AnimationFrame() {
        if (_options.benchFrames > 0) {
            BenchFrames();
            return;
        }
        engine::Engine& engine = _launcher.engine();
        const double dt = _pacer.Tick(emscripten_get_now() / 1000.0, engine.time().targetFrameRate);
        if (dt < 0) return;
        _launcher.host()->PumpEvents();
        engine.Frame(dt);
        // Browsers let a page make sound once the player has touched it: the sound opens at the first press.
        if (engine.input().PointerPressed()) _launcher.OpenSound();
        if (_hasStorage && _storage.AfterFrame(static_cast<uint64_t>(haul_data_signature())))
            haul_storage_copy();
        // A start screen with nothing left to store (the level and money went in at the win).
        if (_hasStorage && _storage.AllStored()) _status.Saved();
    }

    void Stored(bool succeeded) {
        // Said while the storage fails, taken back once a copy goes through.
        haul_page_notice(succeeded ? "" : kNotSavingNotice);
        if (_storage.CopyEnded(succeeded)) _status.Saved();
    }
    void Flush() {
        if (_hasStorage && _storage.Flush()) haul_storage_copy();
    }

    // What the page hands to tests and the player's tools: the status, the scene, the money, the crowds, the
    // sound, and where the touch targets are, in the canvas's pixels from its bottom-left.
    std::string State() {
        engine::Engine& engine = _launcher.engine();
        render::Host& host = *_launcher.host();
        nlohmann::json state = {
            {"status", _status.Current()},
            {"scene", engine.ActiveSceneIndex()},
            {"money", engine.prefs().GetInt(framework::MoneySystem::PlayerMoneyPrefsId, 0)},
            {"width", host.PixelWidth()},
            {"height", host.PixelHeight()},
            {"frame", engine.time().frameCount},
            {"paused", engine.IsPaused()},
            {"held", engine.input().PointerHeld()},
            {"pixelRatio", host.Quality().pixelRatio},
            {"samples", host.Quality().samples},
            {"renderers", host.RenderersMade()},
            {"storage", _hasStorage},
        };
        state["ally"] = StandingFollowers(engine, game::StateType::Ally);
        state["enemy"] = StandingFollowers(engine, game::StateType::Enemy);
        const TouchTargets targets = FindTouchTargets(engine);
        auto point = [](const std::optional<engine::Vec2>& p) {
            return p ? nlohmann::json{{"x", p->x}, {"y", p->y}} : nlohmann::json(nullptr);
        };
        state["sound"] = _launcher.sound() ? _launcher.sound()->State() : "off";
        state["soundsPlayed"] = _soundsPlayed;
        state["ropeHooked"] = targets.ropeHooked;
        state["ropeEnd"] = point(targets.ropeEnd);
        state["leader"] = point(targets.leader);
        state["resultButton"] = point(targets.resultButton);
        return state.dump();
    }

private:
    // As many fixed-time frames as fit in a slice of the animation frame, each drawn and waited for; the
    // first `benchWarmup` of them untimed (the quality has settled after them).
    void BenchFrames() {
        using Clock = std::chrono::steady_clock;
        const int total = _options.benchWarmup + _options.benchFrames;
        if (_benchDone >= total) return;
        render::Host& host = *_launcher.host();
        const auto sliceEnd = Clock::now() + std::chrono::milliseconds(250);
        // Each frame drawn and resolved as the native build's; the browser shows the last of the slice.
        host.SetPresenting(false);
        do {
            if (_benchDone == _options.benchWarmup) _benchStart = Clock::now();
            host.PumpEvents();
            _launcher.engine().Frame();
            host.GetRenderer().WaitUntilDrawn();
            ++_benchDone;
        } while (_benchDone < total && Clock::now() < sliceEnd);
        host.Present();
        if (_benchDone < total) return;
        const double seconds = std::chrono::duration<double>(Clock::now() - _benchStart).count();
        const nlohmann::json result = {
            {"frames", _options.benchFrames},         {"seconds", seconds},
            {"fps", _options.benchFrames / seconds},  {"width", host.PixelWidth()},
            {"height", host.PixelHeight()},           {"msaa", host.Quality().samples},
            {"pixelRatio", host.Quality().pixelRatio}};
        haul_page_set("data-bench", result.dump().c_str());
    }

    PageOptions _options;
    Launcher _launcher;
    PageStatus _status;
    StorageSync _storage;
    bool _hasStorage;
    uint64_t _soundsPlayed = 0;
    render::FramePacer _pacer;
    int _benchDone = 0;
    std::chrono::steady_clock::time_point _benchStart;
};

std::unique_ptr<WebGame> g_game;

void Fail(const std::string& text) {
    haul_console(2, text.c_str());
    haul_page_fail(text.c_str());
    emscripten_cancel_main_loop();
}

void Boot() {
    sdk::SdkRecorder::SetLineSink([](const std::string& line) { haul_console(0, ("sdk " + line).c_str()); });
    haul_storage_open();
}

void AnimationFrame() {
    try {
        g_game->AnimationFrame();
    } catch (const std::exception& e) {
        Fail(std::string("the game stopped: ") + e.what());
    }
}

}  // namespace
}  // namespace haul::app

extern "C" {

// Called by the page once the storage has been read into the data dir (`storage` 1), or without it (0).
EMSCRIPTEN_KEEPALIVE void haul_web_start(int storage) {
    using namespace haul::app;
    try {
        g_game = std::make_unique<WebGame>(ReadPageOptions(), storage != 0);
    } catch (const std::exception& e) {
        Fail(std::string("the game cannot start: ") + e.what());
        return;
    }
    emscripten_set_main_loop(AnimationFrame, 0, false);
}

EMSCRIPTEN_KEEPALIVE void haul_web_stored(int succeeded) {
    if (haul::app::g_game) haul::app::g_game->Stored(succeeded != 0);
}

// The page is being hidden or left: store what has not been stored yet.
EMSCRIPTEN_KEEPALIVE void haul_web_flush() {
    if (haul::app::g_game) haul::app::g_game->Flush();
}

EMSCRIPTEN_KEEPALIVE const char* haul_web_state() {
    static std::string state;
    state = haul::app::g_game ? haul::app::g_game->State() : std::string("null");
    return state.c_str();
}

}  // extern "C"

int main() {
    haul::app::Boot();
    return 0;
}
