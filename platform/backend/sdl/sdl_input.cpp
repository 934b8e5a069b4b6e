#include "platform/backend/sdl/sdl_input.h"

namespace haul::backend {

using engine::Key;
using engine::Vec2;

Key SdlInput::MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        default:
            return Key::Unknown;
    }
}

void SdlInput::Handle(const SDL_Event& event, Vec2 windowSize, Vec2 drawableSize) {
    const Vec2 scale(windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
                     windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f);
    // Window coordinates run down from the top-left; the engine's up from the bottom-left, in pixels.
    auto fromWindow = [&](float x, float y) { return Vec2(x * scale.x, drawableSize.y - y * scale.y); };
    auto fromTouch = [&](float x, float y) {
        return Vec2(x * drawableSize.x, drawableSize.y - y * drawableSize.y);
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            MouseDown(fromWindow(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            MouseUp(fromWindow(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            MouseMove(fromWindow(float(event.motion.x), float(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
            FingerDown(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            FingerMove(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            FingerUp(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat) KeyDown(MapKey(event.key.keysym.sym));
            break;
        case SDL_KEYUP:
            KeyUp(MapKey(event.key.keysym.sym));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        default:
            break;
    }
}

}  // namespace haul::backend
