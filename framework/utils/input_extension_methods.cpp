/*
 * Turns the pointer position into a per-axis drag sign or a fraction of the screen, reading the
 * input afresh on each call and storing nothing.
 */
#include "framework/utils/input_extension_methods.h"

namespace haul::framework {

namespace {
float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
}  // namespace

engine::Vec2 InputExtensionMethods::GetDragDirection(const engine::Input& input,
                                                     const engine::Vec2& clickPoint) {
    engine::Vec2 d = input.PointerPosition() - clickPoint;
    return engine::Vec2(Sign(d.x), Sign(d.y));
}

engine::Vec2 InputNormalized::GetMousePos(engine::Engine& engine) {
    const engine::Screen& screen = engine.screen();
    // Without a positive size the division has no usable result, so the origin is returned.
    if (screen.width <= 0 || screen.height <= 0) return engine::Vec2(0);
    engine::Vec2 p = engine.input().PointerPosition();
    return engine::Vec2(p.x / static_cast<float>(screen.width), p.y / static_cast<float>(screen.height));
}

}  // namespace haul::framework
