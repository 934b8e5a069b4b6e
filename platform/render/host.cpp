/*
 * Ties one engine to one surface and one renderer. The constructor hooks RenderStage and GuiStage
 * into the engine, so the drawing happens inside an engine frame, while the caller's loop runs
 * PumpEvents and WaitForFrame between frames. PumpEvents settles the context, quality and pixel
 * size that the next frame is drawn with. RenderStage then gathers and draws the scene and overlay
 * and sets _frameOpen; GuiStage finishes and shows the frame only if that flag is set, so a frame
 * skipped in the first stage is skipped in the second too.
 */
#include "platform/render/host.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/engine/components/camera.h"
#include "platform/engine/components/overlay.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/surface.h"

namespace haul::render {
namespace {

// The paused game: the frame dimmed, the strings' "paused" in the middle of a white pill.
void AddPausedOverlay(const engine::Strings& strings, std::vector<engine::OverlayItem>& items, int width,
                      int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The card is laid out for 720 x 1280 and scaled by the tighter side, so that it always fits:
    // at 1440 x 1280 the ratios are 2 and 1, unit is 1 and the pill stays 300 x 110.
    const float unit = std::min(w / 720.0f, h / 1280.0f);
    engine::OverlayItem dim;
    dim.size = engine::Vec2(w, h);
    dim.color = engine::Color(0.08f, 0.1f, 0.16f, 0.55f);
    items.push_back(dim);
    engine::OverlayItem pill;
    pill.size = engine::Vec2(300, 110) * unit;
    pill.origin = engine::Vec2(w, h) * 0.5f - pill.size * 0.5f;
    pill.color = engine::Color(1, 1, 1, 1);
    pill.cornerRadius = 55 * unit;
    items.push_back(pill);
    // Copied from the pill to take over its rectangle, in which the text is then centred; the
    // colour has to be replaced or the text would be white on white.
    engine::OverlayItem text = pill;
    text.kind = engine::OverlayItem::Kind::Text;
    text.text = strings.Get(Host::kPausedKey);
    text.color = engine::Color(0.13f, 0.15f, 0.2f, 1);
    text.fontSize = 56 * unit;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.bold = true;
    items.push_back(text);
}

}  // namespace

std::string ContentPageUrl(const std::string& url, const std::filesystem::path& contentDir) {
    const size_t colon = url.find(':');
    const bool hasScheme =
        colon != std::string::npos && colon > 0 &&
        url.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-") >= colon;
    if (hasScheme) return url;
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(contentDir / url, ec).lexically_normal();
    std::string out = "file://";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The bytes are taken unsigned so that those above 127 are valid for isalnum and give table
    // indices of 0 to 15. A space, 0x20, becomes %20.
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void Host::BuildOverlay(const engine::Engine& engine, int width, int height,
                        std::vector<engine::OverlayItem>& out) {
    out.clear();
    if (const engine::Scene* scene = engine.ActiveScene()) engine::Overlay::Build(*scene, out);
    if (engine.IsPaused()) AddPausedOverlay(engine.strings(), out, width, height);
}

// _offscreen is read from _surface after the parameter has been moved from, so _surface must stay
// declared before it in the class.
Host::Host(engine::Engine& engine, std::unique_ptr<Surface> surface, HostOptions options)
    : _engine(engine), _options(options), _surface(std::move(surface)), _offscreen(_surface->Offscreen()) {
    const engine::Vec2 size = _surface->DrawableSize();
    // At least one pixel each way, even when the surface reports zero. Offscreen, this size holds
    // for the host's whole life, as UpdateScreenSize rereads only a window's.
    const int width = std::max(1, static_cast<int>(size.x));
    const int height = std::max(1, static_cast<int>(size.y));
    if (!_offscreen) {
        _engine.SetInputSource(&_surface->Input());
        // The opener holds a bare pointer to the surface, which is why the destructor takes it out
        // of the engine again.
        _engine.SetUrlOpener(
            [surface = _surface.get(), content = _engine.Options().contentDir](const std::string& url) {
                return surface->OpenUrl(surface->OpensRelativeUrls() ? url : ContentPageUrl(url, content));
            });
    }
    // Settled before the renderer is made, so that its first targets already have the chosen
    // sample count.
    if (_options.adaptiveQuality && !_offscreen) {
        _quality.emplace(_surface->DevicePixelRatio(), _options.fixedPixelRatio, _options.fixedSamples);
        _surface->SetPixelRatio(_quality->Current().pixelRatio);
        _options.msaaSamples = _quality->Current().samples;
    }
    RendererOptions ro;
    ro.msaaSamples = _options.msaaSamples;
    _renderer = std::make_unique<Renderer>(ro);
    _renderersMade = 1;
    _pixelWidth = width;
    _pixelHeight = height;
    UpdateScreenSize();
    // Hooked up last: both stages use the renderer, which exists by now.
    _renderHook = _engine.AddHook(engine::EngineStage::Render, [this] { RenderStage(); });
    _guiHook = _engine.AddHook(engine::EngineStage::Gui, [this] { GuiStage(); });
}

// The hooks go first, so that the engine can't call into a host half gone. The input source is
// cleared only if it is still this surface's, since another may have been set meanwhile. The
// context is made current before the renderer goes, as its GL objects belong to it.
Host::~Host() {
    _engine.RemoveHook(_renderHook);
    _engine.RemoveHook(_guiHook);
    if (_engine.InputSource() == &_surface->Input()) _engine.SetInputSource(nullptr);
    if (!_offscreen) _engine.SetUrlOpener(nullptr);
    MakeCurrent();
    _renderer.reset();
}

void Host::MakeCurrent() {
    _surface->MakeCurrent();
}

engine::IInputSource& Host::Input() {
    return _surface->Input();
}

backend::Window* Host::GetWindow() {
    return _surface->SdlWindow();
}

std::optional<WindowPlacement> Host::Placement() const {
    return _surface->Placement();
}

void Host::UpdateScreenSize() {
    if (!_offscreen) {
        const engine::Vec2 drawable = _surface->DrawableSize();
        const engine::Vec2 size = _surface->Size();
        _pixelWidth = std::max(1, static_cast<int>(drawable.x));
        _pixelHeight = std::max(1, static_cast<int>(drawable.y));
        // 160 dpi stands for one drawable pixel per window unit: a drawable 1440 wide in a window
        // 720 wide gives 320.
        _engine.screen().dpi = size.x > 0 ? 160.0f * drawable.x / size.x : 160.0f;
    }
    _engine.screen().width = _pixelWidth;
    _engine.screen().height = _pixelHeight;
}

QualityLevel Host::Quality() const {
    if (_quality) return _quality->Current();
    return QualityLevel{_surface->DevicePixelRatio(), _renderer->Samples()};
}

void Host::RebuildRenderer() {
    MakeCurrent();
    RendererOptions ro;
    // Samples and instancing are carried over from the old renderer, so they must be read before
    // it is reset. It abandons its GL objects first, because their names mean nothing in the new
    // context.
    ro.msaaSamples = _renderer->Samples();
    ro.instancing = _renderer->Instancing();
    _renderer->AbandonContext();
    _renderer.reset();
    _renderer = std::make_unique<Renderer>(ro);
    ++_renderersMade;
    _engine.log().Info("the graphics came back: the renderer was made again");
}

void Host::AdaptQuality() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const double seconds =
        _lastPump == Clock::time_point{} ? 0 : std::chrono::duration<double>(now - _lastPump).count();
    // Updated on every call, paused or not, so a long pause isn't measured as one slow frame
    // afterwards.
    _lastPump = now;
    const int target = _engine.time().targetFrameRate > 0 ? _engine.time().targetFrameRate : 60;
    if (!_engine.IsPaused() && !_surface->ContextLost() && _quality->AddFrame(seconds, 1.0 / target))
        _qualityPending = true;
    // Never under a finger: the drag goes on at the density it started at.
    if (!_qualityPending || _surface->PointerHeld() || _surface->ContextLost()) return;
    // The change stays pending across calls until the pointer is up and the context is there.
    _qualityPending = false;
    _surface->SetPixelRatio(_quality->Current().pixelRatio);
    _renderer->SetSamples(_quality->Current().samples);
    _engine.log().Info("drawing at " + std::to_string(_quality->Current().pixelRatio) +
                       " pixels a CSS pixel, " + std::to_string(_quality->Current().samples) + " samples");
}

bool Host::PumpEvents() {
    // A restored context is dealt with before the quality, which sets samples on the renderer, and
    // the screen size is read last, to include a resize or a new density from this same call.
    const bool open = _surface->PumpEvents();
    if (_surface->TakeContextRestored()) RebuildRenderer();
    if (_quality) AdaptQuality();
    // Not the input source's business: the pause follows the window whatever plays the game (a script's
    // focus events hold until the window itself changes).
    if (const bool attended = _surface->Attended(); attended != _attended) {
        _attended = attended;
        _engine.input().SetFocus(attended);
    }
    UpdateScreenSize();
    return open;
}

double Host::WaitForFrame() {
    using Clock = std::chrono::steady_clock;
    const int target = _engine.time().targetFrameRate;
    // Paused, the picture does not change: sleep until something happens (or a few times a second, to
    // redraw after an expose), instead of drawing the same frame at the full rate.
    if (!_offscreen && _engine.IsPaused()) _surface->WaitForEvents(250);
    Clock::time_point now = Clock::now();
    if (!_paced) {
        _paced = true;
        _lastFrame = now;
        return 1.0 / 60.0;
    }
    if (target > 0) {
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
        const Clock::time_point due = _lastFrame + period;
        if (now < due) {
            std::this_thread::sleep_until(due);
            now = Clock::now();
        }
    }
    const double dt = std::chrono::duration<double>(now - _lastFrame).count();
    // Counted from the actual wake-up, not from the due time, so a late frame is not followed by a
    // burst to catch up. At a target of 50, a call 5 ms after the last frame sleeps about 15 ms;
    // one after 40 ms returns 0.04 at once.
    _lastFrame = now;
    return dt;
}

void Host::RenderStage() {
    if (!_drawing || _surface->ContextLost()) return;
    MakeCurrent();
    _collect.screenHeight = _pixelHeight;
    _collect.shadowMapSize = _renderer->ShadowMapSize();
    _collector.Collect(_engine, _collect, _frame);
    engine::Color clear = _frame.environment.background;
    _renderer->BeginFrame(_pixelWidth, _pixelHeight, clear);
    _renderer->DrawScene(_frame);
    BuildOverlay(_engine, _pixelWidth, _pixelHeight, _overlay);
    _renderer->DrawOverlay(_overlay, _engine.fonts());
    _frameOpen = true;
}

void Host::GuiStage() {
    if (!_frameOpen) return;
    _frameOpen = false;
    _renderer->DrawGui(_engine.gui().Labels(), _engine.fonts());
    _renderer->EndFrame();
    if (_presenting) Present();
}

void Host::Present() {
    if (_offscreen || _surface->ContextLost()) return;
    // Read afresh, since the window may have changed size after the frame was drawn at _pixelWidth
    // x _pixelHeight.
    const engine::Vec2 drawable = _surface->DrawableSize();
    _renderer->Present(0, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
    _surface->Swap();
}

bool Host::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (_surface->ContextLost()) return false;
    MakeCurrent();
    return _renderer->ReadPixels(rgba, width, height);
}

bool Host::SaveScreenshot(const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadFrame(rgba, width, height)) {
        if (error) *error = path.string() + ": no frame has been drawn yet";
        return false;
    }
    return WritePng(path, width, height, rgba, error);
}

}  // namespace haul::render
