#include "platform/backend/sdl/window.h"

#include <stb_image.h>

#include <cstring>
#include <stdexcept>

#include "platform/engine/files/file_reader.h"

namespace haul::backend {
namespace {

bool IsSet(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

}  // namespace

Window::Window(const std::string& title, int width, int height, bool vsync) {
    // Touches arrive as touch events; SDL's mouse copies of them would press the pointer twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With no display SDL falls back to drivers that show nothing, and a window there would run unseen
    // forever. Someone who asks for a driver by name (SDL_VIDEODRIVER) gets it.
    const std::string noDisplay =
        "no display to show it on (is DISPLAY or WAYLAND_DISPLAY set?); --headless runs without one";
    const bool driverAsked = IsSet("SDL_VIDEODRIVER");
    if (!driverAsked && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) throw std::runtime_error(noDisplay);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL cannot start its video: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !driverAsked &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(noDisplay);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own framebuffers
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(why);
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no OpenGL 3.3 context for it: " + why);
    }
    SDL_GL_MakeCurrent(_window, _context);
    if (vsync) {
        // Adaptive first (late frames tear rather than wait a whole refresh), then plain vsync.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With no other part of the process using SDL, let it release the rest too (its D-Bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}
void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Window::SetIcon(const std::string& pngFile) {
    std::string bytes;
    try {
        bytes = engine::ReadFileOfKind(pngFile, engine::FileKind::Image);
    } catch (const engine::FileError&) {
        return false;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return false;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(_window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
    return icon != nullptr;
}

engine::Vec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return engine::Vec2(static_cast<float>(w), static_cast<float>(h));
}

engine::Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return engine::Vec2(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace haul::backend
