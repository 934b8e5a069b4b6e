// The browser's window: the page's canvas ("#canvas") with a WebGL 2 context, its mouse, touch and key events,
// and new tabs for addresses. The page lays the canvas out (CSS); the drawable follows its size at the
// screen's pixel density, up to twice the CSS pixels (so that a phone's 3x screen does not triple the work),
// or at the density the host asks for.
//
// A change of the canvas's size on the page (a turned phone, a resized window) lets go of a held finger or
// button, as losing the focus does: the finger is no longer over the point it held. When the browser takes
// the GL context away the game pauses until it is back and the player taps; the page shows "Tap to resume"
// meanwhile (the root's data-context attribute: "lost", then "restored").

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/backend/backend.h"
#include "platform/render/browser_input.h"

namespace haul::backend {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kMaxPixelRatio = 2.0;

// The JavaScript below is not C++: clang-format leaves it alone.
// clang-format off
// The canvas's top-left corner in the page's viewport, for mouse events caught outside it.
EM_JS(void, haul_canvas_origin, (double* x, double* y), {
    var rect = document.querySelector("#canvas").getBoundingClientRect();
    HEAPF64[x >> 3] = rect.left;
    HEAPF64[y >> 3] = rect.top;
});

// Where the page's graphics are: "lost", "restored" (waiting for a tap), or back (none).
EM_JS(void, haul_context_state, (const char* state), {
    var text = UTF8ToString(state);
    if (text)
        document.documentElement.dataset.context = text;
    else
        delete document.documentElement.dataset.context;
});

// A new tab that cannot reach back into this page.
EM_JS(int, haul_open_tab, (const char* url), {
    var tab = window.open(UTF8ToString(url), "_blank");
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});
// clang-format on

class CanvasSurface : public render::Surface {
public:
    CanvasSurface() {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        // The renderer draws into its own (multisampled) framebuffers and copies the result out.
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_FALSE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_FALSE;
        _context = emscripten_webgl_create_context(kCanvas, &attributes);
        if (_context <= 0) throw std::runtime_error("this browser gives the page no WebGL 2 context");
        emscripten_webgl_make_context_current(_context);
        Listen();
        FitCanvas();
    }
    ~CanvasSurface() override {
        emscripten_html5_remove_all_event_listeners();
        emscripten_webgl_destroy_context(_context);
    }

    void MakeCurrent() override { emscripten_webgl_make_context_current(_context); }
    void Swap() override {}  // the browser shows the canvas when the animation frame returns
    engine::Vec2 Size() const override { return _cssSize; }
    engine::Vec2 DrawableSize() const override { return _drawableSize; }
    engine::IInputSource& Input() override { return _input; }
    bool OpenUrl(const std::string& url) override { return haul_open_tab(url.c_str()) != 0; }
    // The page's folder holds the content's pages too (privacy.html).
    bool OpensRelativeUrls() const override { return true; }
    bool Attended() const override { return _focused && _visible && !_contextLost && !_awaitingTap; }
    double DevicePixelRatio() const override { return emscripten_get_device_pixel_ratio(); }
    void SetPixelRatio(double ratio) override {
        _pixelRatio = ratio;
        FitCanvas();
    }
    bool PointerHeld() const override { return _input.PointerHeld(); }
    bool ContextLost() const override { return _contextLost; }
    bool TakeContextRestored() override {
        const bool restored = _restored;
        _restored = false;
        return restored;
    }

    // Events arrive on their own, between animation frames; here the canvas follows the page's layout.
    bool PumpEvents() override {
        FitCanvas();
        return true;
    }

private:
    void FitCanvas() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        const double ratio =
            _pixelRatio > 0 ? _pixelRatio : std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
        const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
        const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
        if (width != static_cast<int>(_drawableSize.x) || height != static_cast<int>(_drawableSize.y))
            emscripten_set_canvas_element_size(kCanvas, width, height);
        const engine::Vec2 css(static_cast<float>(std::max(cssWidth, 1.0)),
                               static_cast<float>(std::max(cssHeight, 1.0)));
        if (_drawableSize.x > 0 && css != _cssSize) _input.ReleaseAll();
        _cssSize = css;
        _drawableSize = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
        _input.SetCanvas(_cssSize, _drawableSize);
    }

    void Listen() {
        emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &CanvasSurface::OnMouse);
        emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, &CanvasSurface::OnMouse);
        // A button let go outside the canvas still ends the drag.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                        &CanvasSurface::OnMouseUp);
        emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &CanvasSurface::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, &CanvasSurface::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &CanvasSurface::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, &CanvasSurface::OnTouch);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                        &CanvasSurface::OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &CanvasSurface::OnKey);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &CanvasSurface::OnFocus);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                      &CanvasSurface::OnFocus);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &CanvasSurface::OnVisibility);
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &CanvasSurface::OnContextLost);
        emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                                     &CanvasSurface::OnContextRestored);
    }

    // The game waits, with everything it holds let go; true: the browser may give the context back.
    static EM_BOOL OnContextLost(int, const void*, void* self) {
        auto* surface = static_cast<CanvasSurface*>(self);
        surface->_contextLost = surface->_awaitingTap = true;
        surface->_input.ReleaseAll();
        haul_context_state("lost");
        return EM_TRUE;
    }

    static EM_BOOL OnContextRestored(int, const void*, void* self) {
        auto* surface = static_cast<CanvasSurface*>(self);
        surface->_contextLost = false;
        surface->_restored = true;
        haul_context_state("restored");
        return EM_TRUE;
    }

    // A press after the context came back is the player back.
    void Pressed() {
        _focused = true;
        if (_awaitingTap && !_contextLost) {
            _awaitingTap = false;
            haul_context_state("");
        }
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto* surface = static_cast<CanvasSurface*>(self);
        auto& input = surface->_input;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) surface->Pressed();  // the player is back
        const engine::Vec2 at(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
        input.Mouse(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? render::BrowserInput::Action::Down
                                                       : render::BrowserInput::Action::Move,
                    e->button, at);
        return EM_FALSE;
    }

    static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void* self) {
        double left = 0, top = 0;
        haul_canvas_origin(&left, &top);
        const engine::Vec2 at(static_cast<float>(e->clientX - left), static_cast<float>(e->clientY - top));
        static_cast<CanvasSurface*>(self)->_input.Mouse(render::BrowserInput::Action::Up, e->button, at);
        return EM_FALSE;
    }

    // Handled touches are the page's: no scrolling, zooming, selecting or mouse copies of them.
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* surface = static_cast<CanvasSurface*>(self);
        auto& input = surface->_input;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            surface->_visible = true;
            surface->Pressed();
        }
        const render::BrowserInput::Action action =
            type == EMSCRIPTEN_EVENT_TOUCHSTART  ? render::BrowserInput::Action::Down
            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? render::BrowserInput::Action::Move
                                                 : render::BrowserInput::Action::Up;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            input.Touch(action, t.identifier,
                        engine::Vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY)));
        }
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        static_cast<CanvasSurface*>(self)->_input.Key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat);
        return EM_FALSE;  // the browser's own keys (reload, zoom, full screen) keep working
    }

    // The page in the background pauses the game, as a window without the focus does.
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
        auto* surface = static_cast<CanvasSurface*>(self);
        surface->_focused = type == EMSCRIPTEN_EVENT_FOCUS;
        if (!surface->_focused) surface->_input.ReleaseAll();
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* surface = static_cast<CanvasSurface*>(self);
        surface->_visible = !e->hidden;
        if (e->hidden) surface->_input.ReleaseAll();
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    render::BrowserInput _input;
    engine::Vec2 _cssSize{1}, _drawableSize{0};
    double _pixelRatio = 0;  // 0: the screen's, up to kMaxPixelRatio
    bool _focused = true;
    bool _visible = true;
    bool _contextLost = false;
    bool _awaitingTap = false;
    bool _restored = false;
};

}  // namespace

// A page's title and icon are the page's own (index.html).
std::unique_ptr<render::Surface> MakeWindowSurface(const WindowOptions&) {
    return std::make_unique<CanvasSurface>();
}

std::unique_ptr<render::Surface> MakeOffscreenSurface(int, int, bool) {
    throw std::runtime_error("a browser has no offscreen GL context");
}

}  // namespace haul::backend
