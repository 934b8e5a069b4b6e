/*
 * Turns a tree of scene objects into a scaled, laid-out and ordered stream of graphics. Drawing
 * and raycasts both go through ForEachGraphic, which places the canvas, lays out the elements
 * below it and then walks the active tree, carrying group alpha and raycast blocking down. A
 * canvas enters the scene's enabled list and the overlay's sources when enabled, and leaves both
 * when disabled or destroyed. Canvases nested in another stay registered but add nothing
 * themselves, because the outer walk already reaches their graphics.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace haul::ui {
namespace {

// Applies a parent's layout before going down to its children. Inactive objects are laid out too,
// unlike in VisitGraphics, which skips them.
void LayoutTree(engine::SceneObject& object) {
    for (engine::Transform* child : object.transform().Children()) {
        engine::SceneObject& o = child->object();
        if (auto* rect = o.GetComponent<RectTransform>()) rect->ApplyLayout();
        LayoutTree(o);
    }
}

// Alpha and blocks are passed by value, so a group changes its own object and the branch below it
// but not its siblings. Groups of 0.5 and 0.4, one below the other, give the graphics under both
// an alpha of 0.2.
void VisitGraphics(engine::SceneObject& object, float alpha, bool blocks,
                   const std::function<void(Graphic&, float, bool)>& visit) {
    if (!object.ActiveInHierarchy()) return;
    // Groups are gathered in a pass of their own, so a group also affects a graphic on the same
    // object that comes before it in the component list.
    for (const auto& component : object.Components()) {
        if (auto* group = component->As<CanvasGroup>(); group && group->Enabled()) {
            alpha *= group->Alpha;
            blocks = blocks && group->BlocksRaycasts;
        }
    }
    for (const auto& component : object.Components())
        if (auto* graphic = component->As<Graphic>(); graphic && graphic->Enabled())
            visit(*graphic, alpha, blocks);
    // Children come after their parent's graphics and in sibling order, which makes later siblings
    // draw in front.
    for (engine::Transform* child : object.transform().Children())
        VisitGraphics(child->object(), alpha, blocks, visit);
}

}  // namespace

float Canvas::ScaleFactorFor(engine::Vec2 screen, engine::Vec2 reference, float match) {
    // A size of zero or less has no usable ratio or logarithm, so the scale falls back to 1.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // Blending the logarithms makes doubling and halving cancel out. A 1440 x 1280 screen with a
    // 720 x 1280 reference has logarithms 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

float Canvas::ScaleFactor() const {
    const engine::Screen& screen = engine().screen();
    return ScaleFactorFor(engine::Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)),
                          ReferenceResolution, MatchWidthOrHeight);
}

engine::Vec2 Canvas::Size() const {
    const engine::Screen& screen = engine().screen();
    return engine::Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    for (engine::Transform* t = transform().Parent(); t; t = t->Parent())
        if (t->object().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (engine::Transform* t = transform().Parent(); t; t = t->Parent())
        if (Canvas* c = t->object().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::ApplyRootPlacement() {
    if (!IsRootCanvas()) {
        if (auto* rect = GetComponent<RectTransform>()) rect->ApplyLayout();
        return;
    }
    engine::Transform& t = transform();
    const engine::Screen& screen = engine().screen();
    const float scale = ScaleFactor();
    t.SetPosition(
        engine::Vec3(static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, 0));
    t.SetRotation(engine::IdentityQuat());
    // The parent's scale is divided out so that the canvas ends up at the wanted scale on the
    // screen: for a factor of 2 under a parent scaled by 4, the local scale is 0.5.
    engine::Vec3 parentScale = t.Parent() ? t.Parent()->LossyScale() : engine::vec3::one;
    t.SetLocalScale(engine::Vec3(scale / parentScale.x, scale / parentScale.y, 1.0f / parentScale.z));
}

void Canvas::UpdateLayout() {
    // The root's transform is set first, as the elements below inherit its position and scale.
    ApplyRootPlacement();
    LayoutTree(object());
}

void Canvas::ForEachGraphic(const std::function<void(Graphic&, float, bool)>& visit) {
    UpdateLayout();
    VisitGraphics(object(), 1.0f, true, visit);
}

std::vector<Canvas*> Canvas::ActiveCanvases(const engine::Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : engine::EnabledList<Canvas>::In(scene))
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    // The sort is stable, so canvases with equal SortOrder keep their order in the enabled list.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    return out;
}

void Canvas::BuildOverlay(std::vector<engine::OverlayItem>& out) {
    if (!IsRootCanvas()) return;  // the outer canvas draws this one
    ForEachGraphic([&](Graphic& graphic, float alpha, bool) { graphic.BuildOverlay(alpha, out); });
}

uint64_t Canvas::Generation(const engine::Scene& scene) {
    return engine::EnabledList<Canvas>::VersionIn(scene);
}

void Canvas::OnEnable() {
    engine::EnabledList<Canvas>::Of(scene()).Add(this);
    engine::Overlay::AddSource(scene(), this);
}

void Canvas::OnDisable() {
    engine::EnabledList<Canvas>::Of(scene()).Remove(this);
    engine::Overlay::RemoveSource(scene(), this);
}

// Repeats the removal of OnDisable, so neither list keeps a pointer to a destroyed canvas even if
// it was not disabled first.
Canvas::~Canvas() {
    engine::EnabledList<Canvas>::Of(scene()).Remove(this);
    engine::Overlay::RemoveSource(scene(), this);
}

}  // namespace haul::ui
