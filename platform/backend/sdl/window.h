#pragma once
// An SDL2 window with an OpenGL 3.3 core context: resizable, high-DPI aware.
//
// It opens where its options say: at a saved placement brought onto the screens there are now, else fitted to
// the primary screen's usable area at 9:16 (fitScreen), else at the size given, never with its top above
// the screen. Once the window manager has framed it, a window that does not fit with its frame is fitted
// again. Fullscreen covers the window's screen with or without a window manager (SDL's own fullscreen asks
// one to do it, and without one the window would stay as it was while the game drew for the whole screen).

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/backend/sdl/sdl_library.h"
#include "platform/engine/core/math.h"
#include "platform/render/window_placement.h"

namespace haul::backend {

struct WindowOptions;

class Window {
public:
    // Throws std::runtime_error with the reason when no window or context can be made (no display, one that
    // does not answer, no SDL2, no GL).
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void MakeCurrent();
    void Swap();
    // Fullscreen on the window's screen, or back to the window it was.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    // Where the window is now: its windowed client area (the one it comes back to from fullscreen) and
    // whether it is fullscreen, as the window system has them.
    render::WindowPlacement Placement() const;
    // Called once the window has been shown (its first expose): fits it again now that its frame is known.
    void OnShown();
    // The icon desktops show for the window, from a PNG; false when the file cannot be read.
    bool SetIcon(const std::string& pngFile);
    // In screen coordinates (what mouse events use) and in pixels (what GL draws).
    engine::Vec2 Size() const;
    engine::Vec2 DrawableSize() const;
    SDL_Window* Handle() const { return _window; }
    const SdlLibrary& Sdl() const { return *_sdl; }

private:
    enum class Pending { Nothing, Fit, Restore };
    // Fits the first window, or brings the saved one back, now that its frame is known.
    void Settle(Pending pending);
    render::ScreenRect ClientRect() const;
    render::WindowBorders Borders() const;
    void Place(const render::ScreenRect& client);

    const SdlLibrary* _sdl = nullptr;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    // What to do once the frame is known: fit the first window, or bring the saved one back.
    Pending _pending = Pending::Nothing;
    bool _fullscreenWhenShown = false;
    int _preferredWidth = 0, _preferredHeight = 0;
    render::WindowPlacement _saved;
    render::ScreenRect _windowed;  // the client area to come back to from fullscreen
    bool _ownFullscreen = false;   // fullscreen by moving and sizing the window itself (no window manager)
};

}  // namespace haul::backend
