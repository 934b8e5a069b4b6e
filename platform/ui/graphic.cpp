/*
 * Converts graphics into overlay items, placed by the object's transform and coloured by tint and
 * group alpha. Image adds its items back to front: shadow, focus ring, then the rectangle itself.
 */
#include "platform/ui/graphic.h"

#include <utility>

#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/ui/rect_transform.h"

namespace haul::ui {

using engine::Vec2;
using engine::Vec4;

RectTransform* Graphic::Rect() const {
    return GetComponent<RectTransform>();
}

engine::Color Graphic::DrawnColor(float groupAlpha) const {
    engine::Color c = Color * _stateTint;
    c.w *= groupAlpha;
    return c;
}

// The size stays in local units, and the matrix's first two columns carry scale and rotation. At a
// scale of 2, a width of 100 with unitX (2, 0) covers 200 pixels. Without a RectTransform the item
// is left untouched.
bool Graphic::PlaceItem(engine::OverlayItem& item) const {
    RectTransform* rect = Rect();
    if (!rect) return false;
    const engine::Mat4 m = transform().LocalToWorldMatrix();
    const ui::Rect r = rect->LocalRect();
    item.origin = Vec2(m * Vec4(r.x, r.y, 0, 1));
    item.unitX = Vec2(m[0]);
    item.unitY = Vec2(m[1]);
    item.size = r.Size();
    return true;
}

void Image::BuildOverlay(float groupAlpha, std::vector<engine::OverlayItem>& out) {
    engine::OverlayItem item;
    if (!PlaceItem(item)) return;
    const engine::Color color = DrawnColor(groupAlpha);
    // A fully transparent image drops its shadow and ring as well.
    if (color.w <= 0) return;
    if (ShadowSize > 0) {
        // A soft, slightly lowered copy under the rectangle.
        engine::OverlayItem shadow = item;
        const float grow = ShadowSize * 0.25f;
        // For a ShadowSize of 20, grow is 5: the origin moves 5 left and 12 down while the size
        // gains 10, leaving the shadow centred sideways and 7 lower.
        shadow.origin -= item.unitX * grow + item.unitY * (grow + ShadowSize * 0.35f);
        shadow.size += Vec2(grow * 2.0f);
        shadow.color = ShadowColor;
        shadow.color.w *= color.w;
        shadow.cornerRadius = CornerRadius + grow;
        shadow.softness = ShadowSize;
        out.push_back(shadow);
    }
    if (FocusRing()) {
        // Two rounded rectangles behind this one: the dark ring, then a white edge between it and the control.
        constexpr float kRing = 9, kEdge = 4;
        // The larger dark rectangle comes first and the white one covers its inner part, leaving
        // dark from 4 to 9 units outside the edge.
        for (const auto& [grow, ringColor] : {std::pair{kRing, engine::Color(0.11f, 0.16f, 0.29f, 1)},
                                              std::pair{kEdge, engine::Color(1, 1, 1, 1)}}) {
            engine::OverlayItem ring = item;
            ring.origin -= item.unitX * grow + item.unitY * grow;
            ring.size += Vec2(grow * 2.0f);
            ring.color = ringColor;
            ring.color.w *= color.w;
            ring.cornerRadius = CornerRadius + grow;
            out.push_back(ring);
        }
    }
    // Colour and texture are set only now, so the shadow and ring copies carry no sprite.
    item.color = color;
    item.texture = Sprite;
    item.cornerRadius = CornerRadius;
    out.push_back(std::move(item));
}

}  // namespace haul::ui
