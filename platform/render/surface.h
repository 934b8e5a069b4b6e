#pragma once
// Where a host shows its frames and hears the player: a window on the desktop, the page's canvas in a
// browser, or an offscreen context that shows nothing. A surface owns the GL context the renderer draws with.
//
// Each build defines the factories for its platform: the SDL window and the EGL context on the desktop
// (sdl_surface.cpp, offscreen_surface.cpp), the canvas in the browser (web/canvas_surface.cpp).

#include <memory>
#include <string>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace haul::render {

class Window;

class Surface {
public:
    virtual ~Surface() = default;

    virtual void MakeCurrent() = 0;
    // Shows what was drawn into framebuffer 0.
    virtual void Swap() = 0;
    // In screen coordinates (what pointer events use) and in pixels (what GL draws).
    virtual engine::Vec2 Size() const = 0;
    virtual engine::Vec2 DrawableSize() const = 0;
    // Handles pending events, turning the player's into input; false once the player has closed it.
    virtual bool PumpEvents() = 0;
    // The player is looking at it: it has the focus and is not minimised (or hidden). A press into it
    // counts as the player back.
    virtual bool Attended() const { return true; }
    // Sleeps until an event comes or `milliseconds` pass (a paused game need not draw the same frame at the
    // full rate); returns at once where the display calls the game instead.
    virtual void WaitForEvents(int milliseconds) { (void)milliseconds; }
    virtual engine::IInputSource& Input() = 0;
    // Opens an address in the system's browser (a new tab, in a browser); false when it cannot.
    virtual bool OpenUrl(const std::string& url) = 0;
    // The SDL window behind the surface, on the desktop; nullptr elsewhere.
    virtual Window* SdlWindow() { return nullptr; }
};

// The platform's window, `width` x `height` screen coordinates at first, with the icon from `iconFile` (a
// PNG) where windows have icons. Throws std::runtime_error naming the reason when none can be made (no
// display, no GL).
std::unique_ptr<Surface> MakeWindowSurface(const std::string& title, int width, int height, bool vsync,
                                           const std::string& iconFile);

// An offscreen GL context of `width` x `height` pixels with no input: OpenGL 3.3 core, or with `es` the
// OpenGL ES 3.0 that browsers give. Throws std::runtime_error naming what is missing.
std::unique_ptr<Surface> MakeOffscreenSurface(int width, int height, bool es);

}  // namespace haul::render
