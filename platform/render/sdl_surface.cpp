/*
 * Joins a Window and an SdlInput into one Surface, which MakeWindowSurface hands out as the only
 * way in from outside. Most calls forward straight to the window; PumpEvents drains SDL's queue
 * and passes each event on to the input, which keeps what it gathers until Input() is asked for a
 * frame's events.
 */
#include <SDL.h>

#include "platform/render/sdl_input.h"
#include "platform/render/surface.h"
#include "platform/render/window.h"

namespace haul::render {
namespace {

class SdlSurface : public Surface {
public:
    SdlSurface(const std::string& title, int width, int height, bool vsync)
        : _window(title, width, height, vsync) {}

    void MakeCurrent() override { _window.MakeCurrent(); }
    void Swap() override { _window.Swap(); }
    engine::Vec2 Size() const override { return _window.Size(); }
    engine::Vec2 DrawableSize() const override { return _window.DrawableSize(); }
    engine::IInputSource& Input() override { return _input; }
    bool OpenUrl(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }

    // A close request does not stop the loop, so events behind it still reach the input. _closed
    // is not reset, so later calls return false too.
    bool PumpEvents() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) _closed = true;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) _closed = true;
            _input.Handle(event, _window.Size(), _window.DrawableSize());
        }
        return !_closed;
    }

private:
    Window _window;
    SdlInput _input;
    bool _closed = false;
};

}  // namespace

std::unique_ptr<Surface> MakeWindowSurface(const std::string& title, int width, int height, bool vsync) {
    return std::make_unique<SdlSurface>(title, width, height, vsync);
}

}  // namespace haul::render
