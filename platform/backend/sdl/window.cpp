#include "platform/backend/sdl/window.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/x11_query.h"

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

// Why no window can be shown, in the player's terms.
std::string NoDisplay() {
    const std::string headless = "; --headless runs without one";
    if (IsSet("WAYLAND_DISPLAY"))
        return std::string("the Wayland display \"") + std::getenv("WAYLAND_DISPLAY") + "\" does not answer" +
               headless;
    if (IsSet("DISPLAY"))
        return std::string("the X display \"") + std::getenv("DISPLAY") +
               "\" does not answer (DISPLAY names it; is its X server running?)" + headless;
    return "no display to show it on (is DISPLAY or WAYLAND_DISPLAY set?)" + headless;
}

void QuitVideo(const SdlLibrary& sdl) {
    sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With no other part of the process using SDL, let it release the rest too (its D-Bus connection).
    if (sdl.SDL_WasInit(SDL_INIT_EVERYTHING) == 0) sdl.SDL_Quit();
}

render::ScreenRect ToRect(const SDL_Rect& r) {
    return render::ScreenRect{r.x, r.y, r.w, r.h};
}

// The usable areas of the screens, the primary one first.
std::vector<render::ScreenRect> Screens(const SdlLibrary& sdl) {
    std::vector<render::ScreenRect> screens;
    const int count = sdl.SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect usable;
        if (sdl.SDL_GetDisplayUsableBounds(i, &usable) == 0) screens.push_back(ToRect(usable));
    }
    if (screens.empty()) screens.push_back(render::ScreenRect{0, 0, 1280, 720});
    return screens;
}

// Where the window opens, before its frame is known.
render::ScreenRect FirstRect(const SdlLibrary& sdl, const WindowOptions& options) {
    const std::vector<render::ScreenRect> screens = Screens(sdl);
    if (options.placement) return render::RestorePlacement(*options.placement, screens, {}).client;
    const render::ScreenRect& primary = screens.front();
    if (options.fitScreen) return render::FitFirstWindow(primary, {}, options.width, options.height);
    // As asked, in the middle of the screen, but never with its top (and title bar) above it.
    return render::ScreenRect{primary.x + (primary.width - options.width) / 2,
                              std::max(primary.y, primary.y + (primary.height - options.height) / 2),
                              options.width, options.height};
}

}  // namespace

Window::Window(const WindowOptions& options)
    : _preferredWidth(options.width),
      _preferredHeight(options.height),
      _saved(options.placement.value_or(render::WindowPlacement{})) {
    // With no display SDL falls back to drivers that show nothing, and a window there would run unseen
    // forever. Someone who asks for a driver by name (SDL_VIDEODRIVER) gets it. Told before SDL is loaded.
    const bool driverAsked = IsSet("SDL_VIDEODRIVER");
    if (!driverAsked && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) throw std::runtime_error(NoDisplay());
    _sdl = &OpenSdl();
    // Touches arrive as touch events; SDL's mouse copies of them would press the pointer twice.
    _sdl->SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    _sdl->SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without WAYLAND_DISPLAY only X can answer: asking Wayland first would only add its own complaint.
    if (!driverAsked && !IsSet("WAYLAND_DISPLAY")) _sdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (_sdl->SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string why = _sdl->SDL_GetError();
        QuitVideo(*_sdl);
        if (!driverAsked) throw std::runtime_error(NoDisplay());
        throw std::runtime_error("SDL cannot start its video: " + why);
    }
    const char* driver = _sdl->SDL_GetCurrentVideoDriver();
    if (driver && !driverAsked &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        QuitVideo(*_sdl);
        throw std::runtime_error(NoDisplay());
    }
    _sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    _sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    _sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    _sdl->SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _sdl->SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own framebuffers
    const render::ScreenRect first = FirstRect(*_sdl, options);
    _window = _sdl->SDL_CreateWindow(options.title.c_str(), first.x, first.y, first.width, first.height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        std::string why = _sdl->SDL_GetError();
        QuitVideo(*_sdl);
        throw std::runtime_error(why);
    }
    _context = _sdl->SDL_GL_CreateContext(_window);
    if (!_context) {
        std::string why = _sdl->SDL_GetError();
        _sdl->SDL_DestroyWindow(_window);
        QuitVideo(*_sdl);
        throw std::runtime_error("no OpenGL 3.3 context for it: " + why);
    }
    _sdl->SDL_GL_MakeCurrent(_window, _context);
    if (std::string problem; !render::UseGlLookup(&SdlGlFunction, problem)) {
        _sdl->SDL_GL_DeleteContext(_context);
        _sdl->SDL_DestroyWindow(_window);
        QuitVideo(*_sdl);
        throw std::runtime_error("no OpenGL 3.3 context for it: " + problem);
    }
    if (options.vsync) {
        // Adaptive first (late frames tear rather than wait a whole refresh), then plain vsync.
        if (_sdl->SDL_GL_SetSwapInterval(-1) != 0) _sdl->SDL_GL_SetSwapInterval(1);
    } else {
        _sdl->SDL_GL_SetSwapInterval(0);
    }
    _windowed = first;
    _pending = options.placement ? Pending::Restore : options.fitScreen ? Pending::Fit : Pending::Nothing;
    // Fullscreen once the window stands where it was: leaving it then goes back there (a window manager
    // keeps the place the window had when it went fullscreen).
    _fullscreenWhenShown = options.placement && options.placement->fullscreen;
}

Window::~Window() {
    if (_context) _sdl->SDL_GL_DeleteContext(_context);
    if (_window) _sdl->SDL_DestroyWindow(_window);
    QuitVideo(*_sdl);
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

render::ScreenRect Window::ClientRect() const {
    if (std::optional<render::ScreenRect> server = ServerClientRect(*_sdl, _window)) return *server;
    render::ScreenRect r;
    _sdl->SDL_GetWindowPosition(_window, &r.x, &r.y);
    _sdl->SDL_GetWindowSize(_window, &r.width, &r.height);
    return r;
}

render::WindowBorders Window::Borders() const {
    render::WindowBorders b;
    if (_sdl->SDL_GetWindowBordersSize(_window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
    return b;
}

void Window::Place(const render::ScreenRect& client) {
    _sdl->SDL_SetWindowSize(_window, client.width, client.height);
    _sdl->SDL_SetWindowPosition(_window, client.x, client.y);
}

void Window::OnShown() {
    const Pending pending = _pending;
    _pending = Pending::Nothing;
    if (_fullscreenWhenShown) {
        _fullscreenWhenShown = false;
        Settle(pending);
        SetFullscreen(true);
        return;
    }
    Settle(pending);
}

void Window::Settle(Pending pending) {
    if (pending == Pending::Nothing || IsFullscreen()) return;
    const render::WindowBorders borders = Borders();
    const std::vector<render::ScreenRect> screens = Screens(*_sdl);
    render::ScreenRect target;
    if (pending == Pending::Restore) {
        target = render::RestorePlacement(_saved, screens, borders).client;
    } else {
        // The screen the window came up on.
        const int display = std::max(0, _sdl->SDL_GetWindowDisplayIndex(_window));
        SDL_Rect usable;
        const render::ScreenRect area =
            _sdl->SDL_GetDisplayUsableBounds(display, &usable) == 0 ? ToRect(usable) : screens.front();
        target = render::FitFirstWindow(area, borders, _preferredWidth, _preferredHeight);
    }
    if (!(target == ClientRect())) Place(target);
    _windowed = target;
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == IsFullscreen()) return;
    if (fullscreen) {
        _windowed = ClientRect();
        if (HasWindowManager(*_sdl, _window)) {
            _sdl->SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_Rect bounds;
        if (_sdl->SDL_GetDisplayBounds(std::max(0, _sdl->SDL_GetWindowDisplayIndex(_window)), &bounds) != 0)
            return;
        Place(ToRect(bounds));
        _sdl->SDL_RaiseWindow(_window);
        _ownFullscreen = true;
        return;
    }
    if (_ownFullscreen) {
        _ownFullscreen = false;
        Place(_windowed);
        return;
    }
    _sdl->SDL_SetWindowFullscreen(_window, 0);
}

bool Window::IsFullscreen() const {
    return _ownFullscreen || (_sdl->SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

render::WindowPlacement Window::Placement() const {
    if (IsFullscreen()) return render::WindowPlacement{_windowed, true};
    return render::WindowPlacement{ClientRect(), false};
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
