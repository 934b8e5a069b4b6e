#pragma once
// An SDL2 window with an OpenGL 3.3 core context: resizable, high-DPI aware. SDL is loaded with the first
// one.

#include <SDL.h>

#include <string>

#include "platform/backend/sdl/sdl_library.h"
#include "platform/engine/core/math.h"

namespace haul::backend {

class Window {
public:
    // Throws std::runtime_error with the reason when no window or context can be made (no display, no SDL2,
    // no GL).
    Window(const std::string& title, int width, int height, bool vsync);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void MakeCurrent();
    void Swap();
    // Fullscreen at the desktop's resolution, or back to the window.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    // The icon desktops show for the window, from a PNG; false when the file cannot be read.
    bool SetIcon(const std::string& pngFile);
    // In screen coordinates (what mouse events use) and in pixels (what GL draws).
    engine::Vec2 Size() const;
    engine::Vec2 DrawableSize() const;
    SDL_Window* Handle() const { return _window; }
    const SdlLibrary& Sdl() const { return *_sdl; }

private:
    const SdlLibrary* _sdl = nullptr;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

}  // namespace haul::backend
