/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps each element's Transform in
 * step with them. Sizes are found by walking up: LocalRect asks ParentRect, which asks the
 * parent's LocalRect, until a root canvas, a plain object or the screen ends the recursion.
 * Positions go down: ApplyLayout writes one element's local position, and LayoutChain runs it from
 * the top, so that the corner and hit queries work on current world matrices.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/ui/canvas.h"

namespace haul::ui {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

Canvas* RootCanvasOn(const engine::SceneObject& object) {
    Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

Rect CenteredRect(Vec2 size) {
    return Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

// Lays out the chain from the top of the UI tree down to `object`, so world matrices along it are current.
void LayoutChain(engine::SceneObject& object) {
    // Collected child first and visited in reverse, because a child's world matrix depends on
    // those of its ancestors.
    std::vector<engine::SceneObject*> chain;
    for (engine::Transform* t = &object.transform(); t; t = t->Parent()) {
        chain.push_back(&t->object());
        if (RootCanvasOn(t->object())) break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (Canvas* canvas = RootCanvasOn(**it)) {
            canvas->ApplyRootPlacement();
        } else if (auto* rect = (*it)->GetComponent<RectTransform>()) {
            rect->ApplyLayout();
        }
    }
}

// The 2D part of a world matrix: x' = m00 x + m10 y + m30 (z ignored, UI lies in the screen plane).
struct Affine2D {
    Vec2 x, y, t;
};

Affine2D Flatten(const engine::Mat4& m) {
    return Affine2D{Vec2(m[0]), Vec2(m[1]), Vec2(m[3])};
}

}  // namespace

Rect CanvasRect(const Canvas& canvas) {
    return CenteredRect(canvas.Size());
}

Canvas* RectTransform::GetCanvas() const {
    for (engine::Transform* t = &transform(); t; t = t->Parent())
        if (Canvas* canvas = t->object().GetComponent<Canvas>()) return canvas->RootCanvas();
    return nullptr;
}

Rect RectTransform::ParentRect() const {
    engine::Transform* parent = transform().Parent();
    if (!parent) {
        const engine::Screen& screen = engine().screen();
        // Centred like a canvas: a 1920 by 1080 screen gives a rectangle whose lower-left corner
        // is (-960, -540).
        return CenteredRect(Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)));
    }
    if (Canvas* canvas = RootCanvasOn(parent->object())) return CanvasRect(*canvas);
    if (auto* rect = parent->object().GetComponent<RectTransform>()) return rect->LocalRect();
    // A plain object between UI elements is a point.
    return Rect{};
}

Rect RectTransform::LocalRect() const {
    if (Canvas* canvas = RootCanvasOn(object())) return CanvasRect(*canvas);
    const Rect parent = ParentRect();
    // In a parent 800 wide, anchors at 0.25 and 0.75 with a SizeDelta of -20 give 800 * 0.5 - 20 =
    // 380. Equal anchors span nothing, so SizeDelta alone is then the size.
    const Vec2 size = parent.Size() * (AnchorMax - AnchorMin) + SizeDelta;
    return Rect{-Pivot.x * size.x, -Pivot.y * size.y, size.x, size.y};
}

engine::Vec2 RectTransform::Size() const {
    return LocalRect().Size();
}

engine::Vec2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    const Vec2 anchorMin = parent.Min() + parent.Size() * AnchorMin;
    const Vec2 anchorMax = parent.Min() + parent.Size() * AnchorMax;
    // The pivot picks the point between the two anchors. With a parent from -400 to 400, anchors
    // at 0.25 and 0.75 lie at -200 and 200; a pivot of 0.5 gives 0 and a pivot of 1 gives 200.
    return anchorMin + (anchorMax - anchorMin) * Pivot;
}

void RectTransform::ApplyLayout() {
    if (Canvas* canvas = RootCanvasOn(object())) {
        canvas->ApplyRootPlacement();
        return;
    }
    engine::Transform& t = transform();
    const Vec3 local = t.LocalPosition();
    // With a reference of 100 and an anchored position of 20 the layout writes 120. If a tween
    // then sets 150, the next layout stores 50. When both the Transform and AnchoredPosition have
    // changed since the last layout, the Transform wins.
    const Vec2 reference = AnchorReference();
    // Someone moved the Transform since the last layout (a tween, game code): the move becomes the anchored
    // position, so it survives the layout and later resizes.
    if (_applied && (local.x != _appliedLocal.x || local.y != _appliedLocal.y))
        AnchoredPosition = Vec2(local.x, local.y) - reference;
    const Vec2 placed = reference + AnchoredPosition;
    t.SetLocalPosition(Vec3(placed, local.z));
    _appliedLocal = placed;
    // Until this is set, the Transform's position does not count as a move and is simply
    // overwritten.
    _applied = true;
}

void RectTransform::GetWorldCorners(engine::Vec3 corners[4]) {
    LayoutChain(object());
    const engine::Mat4 m = transform().LocalToWorldMatrix();
    const Rect r = LocalRect();
    const Vec2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i)
        corners[i] = Vec3(m * Vec4(local[i], 0.0f, 1.0f));
}

Rect RectTransform::ScreenRect() {
    Vec3 c[4];
    GetWorldCorners(c);
    // Starts from a real corner and not from zero, which would stretch the box to the screen's
    // origin.
    Vec2 lo(c[0]), hi(c[0]);
    for (const Vec3& p : c) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(engine::Vec2 screen) {
    LayoutChain(object());
    const Affine2D a = Flatten(transform().LocalToWorldMatrix());
    const float det = a.x.x * a.y.y - a.y.x * a.x.y;
    // The matrix has no inverse when the element is flattened to a line or a point, and the
    // division below would fail.
    if (std::fabs(det) < 1e-9f) return false;
    const Vec2 d = screen - a.t;
    // Takes the point back into the element's units with the inverse of the 2x2 part. At a scale
    // of 2 without rotation det is 4, so a point 30 pixels right of the pivot becomes 30 * 2 / 4 =
    // 15.
    const Vec2 local((d.x * a.y.y - d.y * a.y.x) / det, (a.x.x * d.y - a.x.y * d.x) / det);
    return LocalRect().Contains(local);
}

void RectTransform::SetScreenPosition(engine::Vec2 screen) {
    engine::Transform& t = transform();
    // The world position becomes a local one through the ancestors' matrices, so they are laid out
    // first.
    if (engine::Transform* parent = t.Parent()) LayoutChain(parent->object());
    t.SetPosition(Vec3(screen, t.Position().z));
    const Vec3 local = t.LocalPosition();
    AnchoredPosition = Vec2(local.x, local.y) - AnchorReference();
    // Records the new place as the applied one, so the next layout does not take it for a move
    // from outside.
    ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    const Rect parent = ParentRect();
    const int axis = horizontal ? 0 : 1;
    // LocalRect's size formula solved for SizeDelta: 300 wanted in a parent of 800 with anchors at
    // 0.25 and 0.75 gives 300 - 400 = -100. The pivot's place does not depend on SizeDelta, so
    // this element's own position stays valid.
    SizeDelta[axis] = size - parent.Size()[axis] * (AnchorMax[axis] - AnchorMin[axis]);
}

}  // namespace haul::ui
