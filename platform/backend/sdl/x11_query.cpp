#include "platform/backend/sdl/x11_query.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace haul::backend {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Of(SDL_Window* window, Display*& display, ::Window& handle) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    handle = info.info.x11.window;
    return display != nullptr;
}

// The window that `owner`'s _NET_SUPPORTING_WM_CHECK names, or None.
::Window CheckWindow(Display* display, ::Window owner, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window named = None;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return named;
}

// A stale property can name a window that has gone: asking it would end the process in Xlib's default
// error handler.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}
#endif

}  // namespace

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window handle = None;
    if (!X11Of(window, display, handle)) return true;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    XSync(display, False);
    auto* previous = XSetErrorHandler(IgnoreErrors);
    const ::Window wm = CheckWindow(display, DefaultRootWindow(display), check);
    const bool alive = wm != None && CheckWindow(display, wm, check) == wm;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
#else
    (void)window;
    return true;
#endif
}

std::optional<render::ScreenRect> ServerClientRect(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window handle = None;
    if (!X11Of(window, display, handle)) return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, handle, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = None;
    if (!XTranslateCoordinates(display, handle, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return render::ScreenRect{x, y, attributes.width, attributes.height};
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace haul::backend
