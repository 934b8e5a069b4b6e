/*
 * Lets the engine draw with no window behind it, on a surface whose size is fixed at construction
 * and whose rendering goes through an OffscreenContext. Swap presents nothing and PumpEvents
 * always returns true, so a loop over this surface has to be ended by something else.
 */
#include "platform/backend/backend.h"
#include "platform/backend/offscreen/offscreen_context.h"

namespace haul::backend {
namespace {

// Nobody plays offscreen: input comes from scripts or the autopilot, set on the engine directly.
class NoInput : public engine::IInputSource {
public:
    void EventsForFrame(uint64_t, double, std::vector<engine::InputEvent>&) override {}
};

class OffscreenSurface : public render::Surface {
public:
    OffscreenSurface(int width, int height, bool es)
        : _context(es ? OffscreenContext::Api::Es30 : OffscreenContext::Api::Gl33),
          _size(static_cast<float>(width), static_cast<float>(height)) {}

    void MakeCurrent() override { _context.MakeCurrent(); }
    void Swap() override {}
    engine::Vec2 Size() const override { return _size; }
    // Equal to Size(), so the ratio of pixels to window units is 1 here.
    engine::Vec2 DrawableSize() const override { return _size; }
    bool PumpEvents() override { return true; }
    engine::IInputSource& Input() override { return _input; }
    bool OpenUrl(const std::string&) override { return false; }
    bool Offscreen() const override { return true; }

private:
    OffscreenContext _context;
    engine::Vec2 _size;
    NoInput _input;
};

}  // namespace

// `es` picks an Es30 context instead of Gl33.
std::unique_ptr<render::Surface> MakeOffscreenSurface(int width, int height, bool es) {
    return std::make_unique<OffscreenSurface>(width, height, es);
}

}  // namespace haul::backend
