/*
 * Switches an element between two placements as its canvas crosses an aspect ratio. Apply runs at
 * enable and after updates but writes only when the answer changes: going wide saves the element's
 * values in _tall and writes the wide fields, and going back writes _tall.
 */
#include "platform/ui/wide_layout.h"

#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace haul::ui {

WideLayout::Placement WideLayout::Read(const RectTransform& rect, float scale) {
    return Placement{rect.AnchorMin, rect.AnchorMax, rect.Pivot, rect.AnchoredPosition, scale};
}

void WideLayout::Write(RectTransform& rect, const Placement& placement) {
    rect.AnchorMin = placement.anchorMin;
    rect.AnchorMax = placement.anchorMax;
    rect.Pivot = placement.pivot;
    rect.AnchoredPosition = placement.position;
    rect.transform().SetLocalScale(engine::Vec3(placement.scale, placement.scale, 1));
    rect.ApplyLayout();
}

void WideLayout::OnEnable() {
    Apply();
}

void WideLayout::OnAfterUpdates() {
    Apply();
}

void WideLayout::Apply() {
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas) return;
    const engine::Vec2 size = canvas->Size();
    // A canvas without height counts as tall, which also avoids dividing by zero. With MinAspect
    // at 1.2, 1920 by 1080 (1.78) is wide and 1080 by 1920 (0.56) is not.
    const bool wide = size.y > 0 && size.x / size.y >= MinAspect;
    // Without this return, a second pass while wide would save the wide values as the tall
    // placement.
    if (wide == _wide) return;
    if (wide) {
        // What the element holds now is its tall placement (a tween or game code may have moved it since).
        _tall = Read(*rect, rect->transform().LocalScale().x);
        Write(*rect, Placement{AnchorMin, AnchorMax, Pivot, AnchoredPosition, Scale});
    } else {
        Write(*rect, _tall);
    }
    _wide = wide;
}

}  // namespace haul::ui
