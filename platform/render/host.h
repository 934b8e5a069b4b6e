#pragma once
// Host: what the app needs to show the engine to a person, or to draw it without a display.
//
//   render::Host host(engine, render::HostOptions{});           // a 720 x 1280 window, vsync
//   while (host.PumpEvents() && !engine.QuitRequested()) engine.Frame(host.WaitForFrame());
//
//   render::Host host(engine, {.offscreen = true});             // EGL surfaceless, no display needed
//   for (...) engine.Frame();  host.SaveScreenshot("shot.png");
//
// The host hangs the renderer into the engine's Render stage (3D scene, then the UI canvases) and Gui stage
// (the GUI labels, then the frame is finished and, in a window, shown), keeps engine.screen() at the
// drawable's pixel size, and in a window feeds the window's input to the engine and opens URLs with the
// system's browser. The window is the platform's (surface.h): an SDL window, or the page's canvas in a
// browser build.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/overlay.h"
#include "platform/render/frame_collector.h"
#include "platform/render/frame_data.h"

namespace haul::engine {
class Engine;
}

namespace haul::render {

class Renderer;
class Surface;
class Window;

struct HostOptions {
    bool offscreen = false;  // no window: an offscreen GL context of width x height pixels
    int width = 720;         // the window's size in screen coordinates (high-DPI screens give more pixels)
    int height = 1280;
    bool vsync = true;
    std::string title = "Haul";
    int msaaSamples = 4;
    bool es = false;  // offscreen: an OpenGL ES 3.0 context, as browsers give, instead of OpenGL 3.3 core
};

class Host {
public:
    // Throws std::runtime_error naming the reason when no window or GL context can be made.
    Host(engine::Engine& engine, HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Handles the window's events (input, resizes, close; F11 and Alt+Enter switch fullscreen; losing the
    // focus or minimising pauses the engine, getting it back or a click into the window resumes it). False
    // once the window was closed. Offscreen: true.
    bool PumpEvents();
    bool IsOffscreen() const { return _options.offscreen; }
    // The window's input (the engine gets it as its input source at construction in window mode).
    engine::IInputSource& Input();

    // Waits as long as the engine's target frame rate asks (time().targetFrameRate > 0), or while the engine
    // is paused until a window event comes, and returns the real seconds since the previous call, for
    // Engine::Frame(dt).
    double WaitForFrame();

    // Drawing on or off (on by default); off, frames run without GL work, e.g. until a screenshot frame.
    void SetDrawing(bool drawing) { _drawing = drawing; }
    bool Drawing() const { return _drawing; }

    // Writes the last finished frame as a PNG of the drawable's pixel size; false (and `error`) when there is
    // no frame yet or the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);
    // The last finished frame, RGBA top row first.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    Renderer& GetRenderer() { return *_renderer; }
    Window* GetWindow();  // the SDL window, on the desktop; none offscreen
    CollectOptions& Collection() { return _collect; }
    const FrameData& LastFrame() const { return _frame; }

private:
    void UpdateScreenSize();
    void RenderStage();
    void GuiStage();
    void MakeCurrent();

    engine::Engine& _engine;
    HostOptions _options;
    std::unique_ptr<Surface> _surface;
    std::unique_ptr<Renderer> _renderer;
    FrameCollector _collector;
    CollectOptions _collect;
    FrameData _frame;
    int _renderHook = 0, _guiHook = 0;
    int _pixelWidth = 0, _pixelHeight = 0;
    bool _drawing = true;
    bool _frameOpen = false;
    std::chrono::steady_clock::time_point _lastFrame{};
    bool _paced = false;
    bool _attended = true;
    std::vector<engine::OverlayItem> _overlay;
};

}  // namespace haul::render
