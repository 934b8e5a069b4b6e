#pragma once
// Graphic: the base of the UI elements that draw (images and texts). A graphic draws its object's
// RectTransform with its colour; with RaycastTarget it is also what the event system's raycast can hit.

#include <memory>
#include <vector>

#include "platform/engine/components/overlay.h"
#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::ui {

class RectTransform;

class Graphic : public engine::Behaviour {
    HAUL_COMPONENT(Graphic, engine::Behaviour);

public:
    engine::Color Color{1, 1, 1, 1};
    bool RaycastTarget = true;

    float Alpha() const { return Color.w; }
    // Not clamped, like the colour itself.
    void SetAlpha(float alpha) { Color.w = alpha; }

    RectTransform* Rect() const;

    // Appends what the graphic draws, given the product of its canvas groups' alphas.
    virtual void BuildOverlay(float groupAlpha, std::vector<engine::OverlayItem>& out) = 0;

    // A multiplier a control puts on the colour while it is pressed (not authored, not saved).
    void SetStateTint(engine::Color tint) { _stateTint = tint; }
    // The ring around a control that has the keyboard's focus (images draw it; not authored, not saved).
    void SetFocusRing(bool shown) { _focusRing = shown; }
    bool FocusRing() const { return _focusRing; }
    engine::Color DrawnColor(float groupAlpha) const;

protected:
    // The element's local rectangle on the screen: fills origin, unitX, unitY and size.
    bool PlaceItem(engine::OverlayItem& item) const;

private:
    engine::Color _stateTint{1, 1, 1, 1};
    bool _focusRing = false;
};

// A rectangle in a colour, optionally with an image over it and rounded corners (the white panels), and an
// optional soft shadow under it. With the focus ring, a dark ring with a white edge inside it frames the
// rectangle a little outside it, readable on any background.
class Image : public Graphic {
    HAUL_COMPONENT(Image, Graphic);

public:
    std::shared_ptr<engine::Texture> Sprite;
    float CornerRadius = 0;  // canvas units
    float ShadowSize = 0;    // canvas units of soft shadow below the rectangle; 0 for none
    engine::Color ShadowColor{0.1f, 0.15f, 0.25f, 0.25f};

    template <class B>
    static void Reflect(B& type) {
        type.Field("Color", &Image::Color)
            .Field("RaycastTarget", &Image::RaycastTarget)
            .Field("Sprite", &Image::Sprite)
            .Field("CornerRadius", &Image::CornerRadius)
            .Field("ShadowSize", &Image::ShadowSize)
            .Field("ShadowColor", &Image::ShadowColor);
    }

    void BuildOverlay(float groupAlpha, std::vector<engine::OverlayItem>& out) override;
};

}  // namespace haul::ui
