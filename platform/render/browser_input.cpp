/*
 * Turns a page's mouse, touch and key events into the pointer and key calls inherited from
 * PointerQueue. Mouse and Touch first pass each position through ToPixels, which uses the sizes
 * last given to SetCanvas, so a resize has to be reported before the events that follow it. Key
 * translates its code with the stateless MapKey, and press and release share that mapping, so they
 * name the same key.
 */
#include "platform/render/browser_input.h"

#include <string>

namespace haul::render {

using engine::Vec2;

void BrowserInput::SetCanvas(Vec2 cssSize, Vec2 drawableSize) {
    _cssSize = cssSize;
    _drawableSize = drawableSize;
}

// An axis with no size on the page falls back to a scale of 1 instead of dividing by zero. On a
// 400x300 canvas drawn at 800x600, css (100, 50) becomes (200, 600 - 100) = (200, 500).
Vec2 BrowserInput::ToPixels(Vec2 css) const {
    // The page's coordinates run down from the top-left; the engine's up from the bottom-left, in pixels.
    const Vec2 scale(_cssSize.x > 0 ? _drawableSize.x / _cssSize.x : 1.0f,
                     _cssSize.y > 0 ? _drawableSize.y / _cssSize.y : 1.0f);
    return Vec2(css.x * scale.x, _drawableSize.y - css.y * scale.y);
}

void BrowserInput::Mouse(Action action, int button, Vec2 css) {
    const Vec2 at = ToPixels(css);
    switch (action) {
        case Action::Down:
            if (button == 0) MouseDown(at);
            break;
        case Action::Up:
            if (button == 0) MouseUp(at);
            break;
        case Action::Move:
            MouseMove(at);
            break;
    }
}

void BrowserInput::Touch(Action action, int64_t identifier, Vec2 css) {
    const Vec2 at = ToPixels(css);
    switch (action) {
        case Action::Down:
            FingerDown(identifier, at);
            break;
        case Action::Move:
            FingerMove(identifier, at);
            break;
        case Action::Up:
            FingerUp(identifier, at);
            break;
    }
}

// Auto-repeat events are dropped before the mapping, so a held key does not produce further
// KeyDown calls.
void BrowserInput::Key(std::string_view code, bool down, bool repeat) {
    if (repeat) return;
    if (down)
        KeyDown(MapKey(code));
    else
        KeyUp(MapKey(code));
}

engine::Key BrowserInput::MapKey(std::string_view code) {
    using engine::Key;
    // "KeyA" and "Digit1" name letters and digits; "F1".."F12", "Space", "Escape", "Tab" and "Backspace" are
    // the engine's names already.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return engine::KeyFromName(code.substr(3));
    // "Digit7" becomes "Num7".
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return engine::KeyFromName("Num" + std::string(code.substr(5)));
    const struct {
        std::string_view code;
        Key key;
    } named[] = {
        {"Enter", Key::Return},        {"NumpadEnter", Key::Return},
        {"ArrowLeft", Key::Left},      {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},          {"ArrowDown", Key::Down},
        {"ShiftLeft", Key::LeftShift}, {"ControlLeft", Key::LeftControl},
    };
    for (const auto& n : named)
        if (n.code == code) return n.key;
    // The digit required after the F keeps codes such as "Fn" out.
    const bool function =
        code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9';
    if (function || code == "Space" || code == "Escape" || code == "Tab" || code == "Backspace")
        return engine::KeyFromName(code);
    return Key::Unknown;
}

}  // namespace haul::render
