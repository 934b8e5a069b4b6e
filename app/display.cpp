/*
 * Builds the picture, input and sound of one run: MakeDisplay makes a RenderDisplay, which owns a
 * render host over a window or offscreen surface and, for a window, an audio device with a player
 * on it. Calls for events, input, frame time and screenshots go straight to the host, while
 * BeforeFrame decides which headless frame is drawn. The engine is borrowed and must outlive the
 * display, whose destructor still uses its audio and log. Failing to make a surface fails the
 * creation; failing to open sound does not.
 */
#include "app/display.h"

#include "app/window_memory.h"

#include <stdexcept>

#include "platform/audio/sound_player.h"
#include "platform/backend/backend.h"
#include "platform/engine/core/log.h"
#include "platform/render/host.h"

namespace haul::app {
namespace {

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

class RenderDisplay : public Display {
public:
    RenderDisplay(engine::Engine& engine, const Options& options)
        : _engine(engine),
          _host(engine, MakeSurface(engine, options),
                render::HostOptions{.msaaSamples = MultisampleCount(options)}),
          _screenshotFrame(options.screenshotFile.empty() ? 0 : options.screenshotFrame),
          _headless(options.headless),
          _windowFile(options.headless ? std::filesystem::path() : WindowFile(options)) {
        // Offscreen, only the screenshot frame needs drawing, and nothing is heard.
        if (_headless) {
            _host.SetDrawing(false);
            return;
        }
        std::string problem;
        _audioDevice = backend::OpenAudioDevice(problem);
        // Silence is no failure: _sounds stays null, the window works as usual and the destructor
        // finds no output to take back.
        if (!_audioDevice) {
            engine.log().Warning("the game is silent: " + problem);
            return;
        }
        _sounds = std::make_unique<audio::SoundPlayer>(engine.Options().contentDir / "sounds", *_audioDevice,
                                                       engine.log());
        engine.audio().SetOutput(_sounds.get());
    }

    ~RenderDisplay() override {
        // The engine can outlive this player, so its pointer is withdrawn before _sounds is
        // destroyed; an output set by someone else in the meantime is left alone.
        if (_sounds && _engine.audio().Output() == _sounds.get()) _engine.audio().SetOutput(nullptr);
        // The next window opens where this one closes.
        if (std::optional<render::WindowPlacement> placement = _host.Placement(); placement && !_headless) {
            std::string problem;
            if (!SaveWindowPlacement(_windowFile, *placement, problem)) _engine.log().Warning(problem);
        }
    }

    bool PumpEvents() override { return _host.PumpEvents(); }
    engine::IInputSource* Input() override { return &_host.Input(); }
    double FrameTime() override { return _host.WaitForFrame(); }

    void BeforeFrame(uint64_t frame) override {
        // Frames count from 1, so the 0 kept when no screenshot file is given matches none; with
        // 120, drawing is on for frame 120 and off again at 121.
        if (_headless) _host.SetDrawing(frame == _screenshotFrame);
    }

    bool SaveScreenshot(const std::string& file, std::string& error) override {
        return _host.SaveScreenshot(file, &error);
    }

private:
    engine::Engine& _engine;
    render::Host _host;
    // Declared before _sounds, so that it is destroyed after the player built on it.
    std::unique_ptr<audio::AudioDevice> _audioDevice;
    std::unique_ptr<audio::SoundPlayer> _sounds;
    uint64_t _screenshotFrame;
    bool _headless;
    std::filesystem::path _windowFile;
};

}  // namespace

std::unique_ptr<Display> MakeDisplay(engine::Engine& engine, const Options& options, std::string& problem) {
    try {
        // Only a std::runtime_error becomes `problem`; other exceptions pass on to the caller.
        return std::make_unique<RenderDisplay>(engine, options);
    } catch (const std::runtime_error& e) {
        problem = std::string(options.headless ? "cannot make an offscreen GL context: "
                                               : "cannot open a window: ") +
                  e.what();
        return nullptr;
    }
}

}  // namespace haul::app
