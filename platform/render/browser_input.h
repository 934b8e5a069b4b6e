#pragma once
// Input from a web page's mouse, touch and key events, as the browser build's canvas hands them in: positions
// in CSS pixels from the canvas's top-left corner, keys by their KeyboardEvent.code ("KeyA", "Space",
// "ArrowLeft"). The rules are the window's (PointerQueue): the left button or the first finger is the
// pointer, a second finger is ignored.

#include <cstdint>
#include <string_view>

#include "platform/engine/input/input.h"
#include "platform/render/pointer_queue.h"

namespace haul::render {

class BrowserInput : public PointerQueue {
public:
    enum class Action { Down, Move, Up };

    // The canvas's size on the page (CSS pixels) and its drawable size (pixels), for the events after it.
    void SetCanvas(engine::Vec2 cssSize, engine::Vec2 drawableSize);
    // `button` as the DOM numbers it: 0 is the main (left) button.
    void Mouse(Action action, int button, engine::Vec2 css);
    // A touch that was cancelled (the browser took it over) ends as if lifted.
    void Touch(Action action, int64_t identifier, engine::Vec2 css);
    void Key(std::string_view code, bool down, bool repeat);

    static engine::Key MapKey(std::string_view code);

private:
    engine::Vec2 ToPixels(engine::Vec2 css) const;

    engine::Vec2 _cssSize{1}, _drawableSize{1};
};

}  // namespace haul::render
