#include "platform/backend/sdl/window.h"

#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/engine/files/file_reader.h"
#include "platform/render/gl_loader.h"

namespace haul::backend {
namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL's lookup of GL functions, for the renderer's entry points (SDL is open once a window exists).
void* SdlGlFunction(const char* name) {
    std::string problem;
    return LoadSdl(problem)->SDL_GL_GetProcAddress(name);
}

const SdlLibrary& OpenSdl() {
    std::string problem;
    const SdlLibrary* sdl = LoadSdl(problem);
    if (!sdl) throw std::runtime_error(problem);
    return *sdl;
}

}  // namespace

Window::Window(const std::string& title, int width, int height, bool vsync) {
    // With no display SDL falls back to drivers that show nothing, and a window there would run unseen
    // forever. Someone who asks for a driver by name (SDL_VIDEODRIVER) gets it. Told before SDL is loaded.
    const std::string noDisplay =
        "no display to show it on (is DISPLAY or WAYLAND_DISPLAY set?); --headless runs without one";
    const bool driverAsked = IsSet("SDL_VIDEODRIVER");
    if (!driverAsked && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) throw std::runtime_error(noDisplay);
    _sdl = &OpenSdl();
    // Touches arrive as touch events; SDL's mouse copies of them would press the pointer twice.
    _sdl->SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    _sdl->SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (_sdl->SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL cannot start its video: ") + _sdl->SDL_GetError());
    const char* driver = _sdl->SDL_GetCurrentVideoDriver();
    if (driver && !driverAsked &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        _sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(noDisplay);
    }
    _sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    _sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    _sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    _sdl->SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _sdl->SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own framebuffers
    _window =
        _sdl->SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        std::string why = _sdl->SDL_GetError();
        _sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(why);
    }
    _context = _sdl->SDL_GL_CreateContext(_window);
    if (!_context) {
        std::string why = _sdl->SDL_GetError();
        _sdl->SDL_DestroyWindow(_window);
        _sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no OpenGL 3.3 context for it: " + why);
    }
    _sdl->SDL_GL_MakeCurrent(_window, _context);
    if (std::string problem; !render::UseGlLookup(&SdlGlFunction, problem)) {
        _sdl->SDL_GL_DeleteContext(_context);
        _sdl->SDL_DestroyWindow(_window);
        _sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no OpenGL 3.3 context for it: " + problem);
    }
    if (vsync) {
        // Adaptive first (late frames tear rather than wait a whole refresh), then plain vsync.
        if (_sdl->SDL_GL_SetSwapInterval(-1) != 0) _sdl->SDL_GL_SetSwapInterval(1);
    } else {
        _sdl->SDL_GL_SetSwapInterval(0);
    }
}

Window::~Window() {
    if (_context) _sdl->SDL_GL_DeleteContext(_context);
    if (_window) _sdl->SDL_DestroyWindow(_window);
    _sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With no other part of the process using SDL, let it release the rest too (its D-Bus connection).
    if (_sdl->SDL_WasInit(SDL_INIT_EVERYTHING) == 0) _sdl->SDL_Quit();
}

void Window::MakeCurrent() {
    _sdl->SDL_GL_MakeCurrent(_window, _context);
    // Found once already for this window: the same lookup finds the same functions.
    std::string problem;
    render::UseGlLookup(&SdlGlFunction, problem);
}
void Window::Swap() {
    _sdl->SDL_GL_SwapWindow(_window);
}

void Window::SetFullscreen(bool fullscreen) {
    _sdl->SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::IsFullscreen() const {
    return (_sdl->SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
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
    SDL_Surface* icon = _sdl->SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                                 SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        _sdl->SDL_SetWindowIcon(_window, icon);
        _sdl->SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
    return icon != nullptr;
}

engine::Vec2 Window::Size() const {
    int w = 0, h = 0;
    _sdl->SDL_GetWindowSize(_window, &w, &h);
    return engine::Vec2(static_cast<float>(w), static_cast<float>(h));
}

engine::Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    _sdl->SDL_GL_GetDrawableSize(_window, &w, &h);
    return engine::Vec2(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace haul::backend
