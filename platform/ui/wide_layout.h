#pragma once
// WideLayout: a second placement of a UI element for screens much wider than tall. A layout made for a
// portrait screen puts its cards across the bottom, over the field's near end; on a landscape screen the
// field is a narrow column in the middle and the space beside it is empty, so the element moves there.
//
// The element's own RectTransform values are its tall placement; these fields are the wide one, with a
// scale for the narrower space. The switch happens when the canvas crosses MinAspect (width / height), at
// enable and after each frame's updates, so a window resized into landscape rearranges by the next frame.

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::ui {

class RectTransform;

class WideLayout : public engine::Behaviour {
    HAUL_COMPONENT(WideLayout, engine::Behaviour);

public:
    float MinAspect = 1.2f;
    engine::Vec2 AnchorMin{1, 0.5f};
    engine::Vec2 AnchorMax{1, 0.5f};
    engine::Vec2 Pivot{1, 0.5f};
    engine::Vec2 AnchoredPosition{-24, 0};
    float Scale = 1;

    template <class B>
    static void Reflect(B& type) {
        type.Field("MinAspect", &WideLayout::MinAspect)
            .Field("AnchorMin", &WideLayout::AnchorMin)
            .Field("AnchorMax", &WideLayout::AnchorMax)
            .Field("Pivot", &WideLayout::Pivot)
            .Field("AnchoredPosition", &WideLayout::AnchoredPosition)
            .Field("Scale", &WideLayout::Scale);
    }

    bool IsWide() const { return _wide; }

    void OnEnable() override;
    void OnAfterUpdates() override;

private:
    struct Placement {
        engine::Vec2 anchorMin, anchorMax, pivot, position;
        float scale = 1;
    };
    static Placement Read(const RectTransform& rect, float scale);
    static void Write(RectTransform& rect, const Placement& placement);
    void Apply();

    Placement _tall;
    bool _wide = false;
};

}  // namespace haul::ui
