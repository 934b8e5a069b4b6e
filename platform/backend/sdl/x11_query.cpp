/*
 * Answers two questions about an SDL window by calling Xlib through a table of function pointers,
 * over the display connection that SDL itself holds. Both queries first load the table and take
 * the display and window handle from SDL. If either step fails they fall back to a neutral answer:
 * a window manager is assumed, or no rectangle is given. A build without SDL's X11 driver gives
 * just those answers.
 */
#include "platform/backend/sdl/x11_query.h"

#include <SDL_syswm.h>

#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace haul::backend {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// clang-format off
#define HAUL_X11_FUNCTIONS(X)                                                                                \
    X(XFree) X(XGetWindowAttributes) X(XGetWindowProperty) X(XInternAtom) X(XSetErrorHandler) X(XSync)       \
    X(XTranslateCoordinates)
// clang-format on

struct X11Library {
    HAUL_X11_FUNCTIONS(HAUL_LIBRARY_SLOT)
};

// The system's libX11, opened once; nullptr when it cannot be (then nothing is asked of the server).
const X11Library* LoadX11() {
    static X11Library table;
    static std::string problem;
    // The static initialiser runs once, so a failed opening is remembered too and not tried again.
    static const bool opened = OpenLibrary("libX11.so.6", table, problem, [](X11Library& table, auto&& find) {
        HAUL_X11_FUNCTIONS(HAUL_LIBRARY_FIND)
    });
    return opened ? &table : nullptr;
}

bool X11Of(const SdlLibrary& sdl, SDL_Window* window, Display*& display, ::Window& handle) {
    SDL_SysWMinfo info;
    // SDL fills the structure only when the caller has first stamped it with the version it was
    // compiled against.
    SDL_VERSION(&info.version);
    if (!sdl.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    handle = info.info.x11.window;
    return display != nullptr;
}

// The window that `owner`'s _NET_SUPPORTING_WM_CHECK names, or None.
::Window CheckWindow(const X11Library& x, Display* display, ::Window owner, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window named = None;
    // Success alone proves little: a missing property also returns it, with type None and no
    // items. Xlib hands format 32 items over as C longs, 8 bytes each on 64-bit systems, hence the
    // read as ::Window.
    if (x.XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                             &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = *reinterpret_cast<::Window*>(data);
    if (data) x.XFree(data);
    return named;
}

// A stale property can name a window that has gone: asking it would end the process in Xlib's default
// error handler.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}
#endif

}  // namespace

bool HasWindowManager(const SdlLibrary& sdl, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window handle = None;
    const X11Library* x = LoadX11();
    if (!x || !X11Of(sdl, window, display, handle)) return true;
    const Atom check = x->XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // Errors from earlier requests are delivered to the handler they belong to before it is
    // swapped; the handler is one for the whole process.
    x->XSync(display, False);
    auto* previous = x->XSetErrorHandler(IgnoreErrors);
    const ::Window wm = CheckWindow(*x, display, DefaultRootWindow(display), check);
    // The root's property can outlive its window manager. Asking the dead window then fails,
    // CheckWindow gives None, and None differs from wm.
    const bool alive = wm != None && CheckWindow(*x, display, wm, check) == wm;
    x->XSync(display, False);
    x->XSetErrorHandler(previous);
    return alive;
#else
    (void)sdl;
    (void)window;
    return true;
#endif
}

std::optional<render::ScreenRect> ServerClientRect(const SdlLibrary& sdl, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window handle = None;
    const X11Library* xlib = LoadX11();
    if (!xlib || !X11Of(sdl, window, display, handle)) return std::nullopt;
    XWindowAttributes attributes;
    if (!xlib->XGetWindowAttributes(display, handle, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = None;
    // The attributes' own x and y count from the parent, which may be the window manager's frame.
    // A client at (5, 30) inside a frame at (100, 100) translates to (105, 130) on the root.
    if (!xlib->XTranslateCoordinates(display, handle, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return render::ScreenRect{x, y, attributes.width, attributes.height};
#else
    (void)sdl;
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace haul::backend
