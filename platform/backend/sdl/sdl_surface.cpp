/*
 * Joins a desktop window and its input into one surface for the engine. Each PumpEvents call
 * empties SDL's queue, first updating the window state (closed, focused, minimized) and then
 * handing every event to SdlInput. The engine reads the results through Input(), Attended() and
 * PumpEvents' return value, so all of them are only as fresh as the last pump.
 */
#include <SDL.h>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/sdl/window.h"

namespace haul::backend {
namespace {

class SdlSurface : public render::Surface {
public:
    explicit SdlSurface(const WindowOptions& options) : _window(options) {
        // The result is ignored: a missing or unreadable icon does not stop the window from
        // opening.
        _window.SetIcon(options.iconFile);
    }

    void MakeCurrent() override { _window.MakeCurrent(); }
    void Swap() override { _window.Swap(); }
    engine::Vec2 Size() const override { return _window.Size(); }
    engine::Vec2 DrawableSize() const override { return _window.DrawableSize(); }
    engine::IInputSource& Input() override { return _input; }
    bool OpenUrl(const std::string& url) override { return _window.Sdl().SDL_OpenURL(url.c_str()) == 0; }
    bool Attended() const override { return _focused && !_minimized; }
    void WaitForEvents(int milliseconds) override {
        // With a null event SDL leaves what arrived in the queue, so the next PumpEvents still
        // sees it.
        _window.Sdl().SDL_WaitEventTimeout(nullptr, milliseconds);
    }
    Window* SdlWindow() override { return &_window; }
    std::optional<render::WindowPlacement> Placement() const override { return _window.Placement(); }

    // F11 and Alt+Enter switch fullscreen.
    bool PumpEvents() override {
        SDL_Event event;
        while (_window.Sdl().SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) _closed = true;
            if (event.type == SDL_WINDOWEVENT) WindowEvent(event.window.event);
            // A click into the paused window is the player coming back, whatever the window manager says.
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN) {
                _focused = true;
                _minimized = false;
            }
            // Repeats are skipped, or holding the key would flip fullscreen back and forth.
            if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                (event.key.keysym.sym == SDLK_F11 ||
                 (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
                _window.SetFullscreen(!_window.IsFullscreen());
            // Sizes are asked for again with each event, since an earlier one in this loop may
            // have switched fullscreen.
            _input.Handle(event, _window.Size(), _window.DrawableSize());
        }
        return !_closed;
    }

private:
    void WindowEvent(Uint8 what) {
        switch (what) {
            case SDL_WINDOWEVENT_CLOSE:
                _closed = true;
                break;
            // Exposure can come many times, but only the first may fit the window; later ones
            // would undo the player's own placement.
            case SDL_WINDOWEVENT_EXPOSED:
                // The window manager has framed it: now it can be fitted with its frame.
                if (!_shown) _window.OnShown();
                _shown = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                _focused = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                _focused = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                _minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                _minimized = false;
                break;
            default:
                break;
        }
    }

    // The order matters: members are destroyed in reverse, so the input closes its pads before the
    // window shuts down video and possibly all of SDL.
    Window _window;
    SdlInput _input;
    bool _closed = false;
    bool _focused = true;
    bool _minimized = false;
    bool _shown = false;
};

}  // namespace

std::unique_ptr<render::Surface> MakeWindowSurface(const WindowOptions& options) {
    return std::make_unique<SdlSurface>(options);
}

}  // namespace haul::backend
