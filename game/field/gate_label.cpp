#include "game/field/gate_label.h"

#include <algorithm>

#include "platform/engine/components/camera.h"
#include "platform/engine/components/font.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/canvas.h"

namespace haul::game {

float GateLabel::InterfaceScale() {
    if (!_lookedForCanvas) {
        _lookedForCanvas = true;
        const std::vector<ui::Canvas*> canvases = scene().FindComponents<ui::Canvas>();
        if (!canvases.empty()) _canvas = canvases.front();
    }
    const ui::Canvas* canvas = _canvas.Get();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

void GateLabel::OnAfterUpdates() {
    engine::WorldText* text = object().GetComponent<engine::WorldText>();
    if (!text) return;
    if (!(_madeSize > 0)) _madeSize = text->Size;
    text->Size = _madeSize;
    const engine::Camera* camera = engine::Camera::Main(scene());
    const engine::Font* font = engine().fonts().Default(text->Bold);
    if (!camera || !font || text->Content.empty()) return;
    // The height of the text's box as the camera draws it: its left edge, bottom to top, in pixels.
    const engine::Transform& view = camera->transform();
    const auto corners = text->WorldCorners(*font, view.Right(), view.Up());
    const engine::Vec3 bottom = camera->WorldToScreenPoint(corners[0]);
    const engine::Vec3 top = camera->WorldToScreenPoint(corners[3]);
    if (bottom.z <= camera->NearClip || top.z <= camera->NearClip) return;
    const float drawn = glm::length(engine::Vec2(top) - engine::Vec2(bottom));
    // Never under MinHeight pixels of the screen either, where the interface is drawn smaller than made.
    const float least = MinHeight * std::max(1.0f, InterfaceScale());
    if (drawn > 1e-3f && drawn < least) text->Size = _madeSize * least / drawn;
}

}  // namespace haul::game
