#pragma once
// Host: what the app needs to show the engine to a person, or to draw it without a display.
//
//   render::Host host(engine, backend::MakeWindowSurface({}));            // a 720 x 1280 window, vsync
//   while (host.PumpEvents() && !engine.QuitRequested()) engine.Frame(host.WaitForFrame());
//
//   render::Host host(engine, backend::MakeOffscreenSurface(720, 1280, false));  // no display needed
//   for (...) engine.Frame();  host.SaveScreenshot("shot.png");
//
// The host hangs the renderer into the engine's Render stage (3D scene, then the UI canvases) and Gui stage
// (the GUI labels, then the frame is finished and, in a window, shown), keeps engine.screen() at the
// drawable's pixel size, and in a window feeds the window's input to the engine and opens URLs with the
// system's browser. The surface is the backend's (platform/backend/): an SDL window, the page's canvas in a
// browser build, or an offscreen context.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/components/overlay.h"
#include "platform/engine/input/input.h"
#include "platform/render/adaptive_quality.h"
#include "platform/render/frame_collector.h"
#include "platform/render/frame_data.h"
#include "platform/render/window_placement.h"

namespace haul::engine {
class Engine;
}
namespace haul::backend {
class Window;
}

namespace haul::render {

class Renderer;
class Surface;

// The address to open for `url`: one with a scheme ("https://...") as it is; one without names a page of the
// content ("privacy.html" -> file:///<content dir>/privacy.html, with the path's unsafe bytes escaped).
std::string ContentPageUrl(const std::string& url, const std::filesystem::path& contentDir);

struct HostOptions {
    int msaaSamples = 4;
    // A page's canvas: its density and the multisampling start from the screen and step down while frames
    // come too slowly (AdaptiveQuality); msaaSamples is then not used, and either fixed value pins its part.
    bool adaptiveQuality = false;
    std::optional<double> fixedPixelRatio{};
    std::optional<int> fixedSamples{};
};

class Host {
public:
    // The key of the text on the card laid over a paused game.
    static constexpr const char* kPausedKey = "paused";
    // What the host lays over the 3D scene of a frame `width` x `height` pixels: the active scene's UI
    // overlay, then, while the engine is paused, the paused card.
    static void BuildOverlay(const engine::Engine& engine, int width, int height,
                             std::vector<engine::OverlayItem>& out);

    // Draws into `surface` (made by a backend), which it owns from here on.
    Host(engine::Engine& engine, std::unique_ptr<Surface> surface, HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Handles the window's events (input, resizes, close; F11 and Alt+Enter switch fullscreen; losing the
    // focus or minimising pauses the engine, getting it back or a click into the window resumes it). False
    // once the window was closed. Offscreen: true. A page's canvas may lose its GL context: the game pauses
    // and nothing is drawn until it is back, when the renderer is made again (its programs, buffers and
    // textures). With adaptive quality, each call is a frame of the real time since the last one.
    bool PumpEvents();
    bool IsOffscreen() const { return _offscreen; }
    // The window's input (the engine gets it as its input source at construction in window mode).
    engine::IInputSource& Input();

    // Waits as long as the engine's target frame rate asks (time().targetFrameRate > 0), or while the engine
    // is paused until a window event comes, and returns the real seconds since the previous call, for
    // Engine::Frame(dt).
    double WaitForFrame();

    // Drawing on or off (on by default); off, frames run without GL work, e.g. until a screenshot frame.
    void SetDrawing(bool drawing) { _drawing = drawing; }
    bool Drawing() const { return _drawing; }
    // Showing each frame in the window or canvas (on by default); off, frames are drawn and resolved but
    // shown only by Present() (several frames in one of a browser's animation frames, which shows only the
    // last of them).
    void SetPresenting(bool presenting) { _presenting = presenting; }
    void Present();

    // Writes the last finished frame as a PNG of the drawable's pixel size; false (and `error`) when there is
    // no frame yet or the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);
    // The last finished frame, RGBA top row first.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    Renderer& GetRenderer() { return *_renderer; }
    backend::Window* GetWindow();  // the SDL window, on the desktop; none offscreen
    // Where the desktop window stands now; nothing offscreen or in a browser.
    std::optional<WindowPlacement> Placement() const;
    CollectOptions& Collection() { return _collect; }
    // The density and samples drawn now (with adaptive quality; otherwise the surface's and the options').
    QualityLevel Quality() const;
    // Renderers made so far (1 + the lost contexts restored).
    int RenderersMade() const { return _renderersMade; }
    const FrameData& LastFrame() const { return _frame; }

private:
    void UpdateScreenSize();
    void RenderStage();
    void GuiStage();
    void MakeCurrent();
    void RebuildRenderer();
    void AdaptQuality();

    engine::Engine& _engine;
    HostOptions _options;
    std::unique_ptr<Surface> _surface;
    bool _offscreen;
    std::unique_ptr<Renderer> _renderer;
    FrameCollector _collector;
    CollectOptions _collect;
    FrameData _frame;
    int _renderHook = 0, _guiHook = 0;
    int _pixelWidth = 0, _pixelHeight = 0;
    bool _drawing = true;
    bool _presenting = true;
    bool _frameOpen = false;
    std::chrono::steady_clock::time_point _lastFrame{};
    bool _paced = false;
    bool _attended = true;
    std::vector<engine::OverlayItem> _overlay;
    std::optional<AdaptiveQuality> _quality;
    bool _qualityPending = false;
    std::chrono::steady_clock::time_point _lastPump{};
    int _renderersMade = 0;
};

}  // namespace haul::render
