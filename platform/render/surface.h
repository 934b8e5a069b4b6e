#pragma once
// Where a host shows its frames and hears the player: a window on the desktop, the page's canvas in a
// browser, or an offscreen context that shows nothing. A surface owns the GL context the renderer draws with.
//
// The backends (platform/backend/) make them: the SDL window and the EGL context on the desktop, the canvas
// in the browser.

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input.h"
#include "platform/render/window_placement.h"

namespace haul::backend {
class Window;
}

namespace haul::render {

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
    // Whether an address without a scheme ("privacy.html") opens beside the game's own page, as a browser
    // resolves it; elsewhere it names a file of the content.
    virtual bool OpensRelativeUrls() const { return false; }
    // Draws nothing anyone sees: frames are read back (screenshots), not shown.
    virtual bool Offscreen() const { return false; }
    // The SDL window behind the surface, on the desktop; nullptr elsewhere.
    virtual backend::Window* SdlWindow() { return nullptr; }
    // Where a desktop window stands now (to open there next time); nothing for a canvas or offscreen.
    virtual std::optional<WindowPlacement> Placement() const { return std::nullopt; }

    // A page's canvas: the screen's device pixels per CSS pixel, and the density the canvas is drawn at
    // (its drawable size follows from the CSS size). Windows draw at their own density: 1, and ignored.
    virtual double DevicePixelRatio() const { return 1.0; }
    virtual void SetPixelRatio(double ratio) { (void)ratio; }
    // A finger or button is held down (a drag is under way).
    virtual bool PointerHeld() const { return false; }
    // The GL context was taken away (a browser does that to pages it puts in the background, or when the
    // graphics reset): nothing can be drawn until it is back. A window's never is.
    virtual bool ContextLost() const { return false; }
    // True once after a lost context came back: what was made in it is gone and has to be made again.
    virtual bool TakeContextRestored() { return false; }
};

}  // namespace haul::render
