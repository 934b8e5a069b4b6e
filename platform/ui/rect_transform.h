#pragma once
// RectTransform: the rectangle of a UI element, next to the object's Transform. The rectangle is laid out in
// its parent's rectangle (the parent's RectTransform, or the canvas): the anchors pick a point or an area of
// the parent, the pivot is the element's own reference point, the anchored position moves the pivot away from
// the anchors and the size delta is what the element adds to the anchored area's size.
//
// The layout writes the pivot's place into the Transform's local position (x, y), in the parent's units, so
// that a UI object's world position is its place on the screen in pixels (the root canvas turns canvas units
// into pixels with its own position and scale). Moving the Transform from outside, e.g. with a tween, moves
// the anchored position with it at the next layout; scaling or rotating the Transform scales or turns the
// element.

#include "platform/engine/core/math.h"
#include "platform/engine/objects/component.h"

namespace haul::ui {

class Canvas;

// A rectangle by its lower-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    engine::Vec2 Min() const { return {x, y}; }
    engine::Vec2 Max() const { return {x + width, y + height}; }
    engine::Vec2 Size() const { return {width, height}; }
    engine::Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(engine::Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public engine::Component {
    HAUL_COMPONENT(RectTransform, engine::Component);

public:
    engine::Vec2 AnchorMin{0.5f, 0.5f};
    engine::Vec2 AnchorMax{0.5f, 0.5f};
    engine::Vec2 Pivot{0.5f, 0.5f};
    engine::Vec2 AnchoredPosition{0, 0};
    engine::Vec2 SizeDelta{100, 100};

    template <class B>
    static void Reflect(B& type) {
        type.Field("AnchorMin", &RectTransform::AnchorMin)
            .Field("AnchorMax", &RectTransform::AnchorMax)
            .Field("Pivot", &RectTransform::Pivot)
            .Field("AnchoredPosition", &RectTransform::AnchoredPosition)
            .Field("SizeDelta", &RectTransform::SizeDelta);
    }

    // The element's rectangle in its own units, relative to its pivot (a centred pivot gives x = -width / 2).
    Rect LocalRect() const;
    engine::Vec2 Size() const;
    // The parent's rectangle in the parent's units, relative to the parent's pivot; the canvas for a top
    // element.
    Rect ParentRect() const;

    // Lays out this element and its ancestors now, then gives the corners of the rectangle in world space
    // (screen pixels for screen-space canvases): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(engine::Vec3 corners[4]);
    // The screen-pixel box around the world corners.
    Rect ScreenRect();
    // Whether the screen point falls inside the rectangle (rotation and scale included); false when the
    // element is scaled to nothing.
    bool ContainsScreenPoint(engine::Vec2 screen);
    // Puts the pivot at a screen point (pixels, origin bottom-left), keeping the anchors.
    void SetScreenPosition(engine::Vec2 screen);
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // Writes this element's place into its Transform (its parent's layout must be current for world queries).
    void ApplyLayout();
    // The canvas this element is drawn by (the nearest one up the tree), or none.
    Canvas* GetCanvas() const;

private:
    engine::Vec2 AnchorReference() const;
    engine::Vec2 _appliedLocal{0};
    bool _applied = false;
};

// The parent rectangle of a canvas's direct children and the size the RectTransform of a canvas reports.
Rect CanvasRect(const Canvas& canvas);

}  // namespace haul::ui
