/*
 * Finds which graphics lie under a screen point, front to back. Raycast does the work by walking
 * the root canvases from the front one and collecting hits through Canvas::ForEachGraphic; the
 * other queries are built on it. PointerHits keeps one result per scene, so that controls asking
 * in the same frame share a cast, while RaycastAll and IsPointerOverGameObject cast anew at each
 * call.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace haul::ui {
EventSystem* EventSystem::Current(const engine::Scene& scene) {
    for (EventSystem* s : engine::EnabledList<EventSystem>::In(scene))
        if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

void EventSystem::Raycast(const engine::Scene& scene, engine::Vec2 screen,
                          std::vector<RaycastResult>& results) {
    results.clear();
    std::vector<Canvas*> canvases = Canvas::ActiveCanvases(scene);
    std::vector<RaycastResult> canvasHits;
    // ActiveCanvases lists back to front, so it is walked in reverse to put the front canvas's
    // hits first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        canvasHits.clear();
        int depth = 0;
        // ForEachGraphic lays the canvas out before visiting, so the point is tested against
        // current rectangles.
        canvas->ForEachGraphic([&](Graphic& graphic, float, bool blocksRaycasts) {
            // Depth counts graphics that cannot be hit as well, so it is the place in the drawing
            // order and not an index into the hits. With three graphics under the point and the
            // middle one no raycast target, the hits have depths 2 and 0.
            const int d = depth++;
            if (!graphic.RaycastTarget || !blocksRaycasts) return;
            RectTransform* rect = graphic.Rect();
            if (!rect || !rect->ContainsScreenPoint(screen)) return;
            RaycastResult hit;
            hit.Object = &graphic.object();
            hit.Raycaster = canvas;
            hit.HitGraphic = &graphic;
            hit.SortOrder = canvas->SortOrder;
            hit.Depth = d;
            hit.ScreenPosition = screen;
            canvasHits.push_back(hit);
        });
        // Drawn last is in front.
        results.insert(results.end(), canvasHits.rbegin(), canvasHits.rend());
    }
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    Raycast(scene(), eventData.Position, results);
}

bool EventSystem::IsPointerOverGameObject() const {
    std::vector<RaycastResult> hits;
    Raycast(scene(), input().PointerPosition(), hits);
    return std::any_of(hits.begin(), hits.end(), [](const RaycastResult& r) { return r.IsValid(); });
}

namespace {
// The scene's hits at the pointer, kept for the frame and position they were cast for.
struct PointerHitCache {
    uint64_t frame = 0;
    uint64_t canvases = 0;
    engine::Vec2 position{0};
    std::vector<RaycastResult> hits;
};
}  // namespace

// The returned reference points into the scene's cache, and a later call that casts again replaces
// its contents. Copy the hits to keep them beyond that. Without an active scene the shared empty
// list is returned.
const std::vector<RaycastResult>& EventSystem::PointerHits(engine::Engine& engine) {
    static const std::vector<RaycastResult> kNone;
    engine::Scene* scene = engine.ActiveScene();
    if (!scene) return kNone;
    PointerHitCache& cache = scene->extensions().Get<PointerHitCache>();
    const engine::Vec2 position = engine.input().PointerPosition();
    const uint64_t frame = engine.time().frameCount;
    // A kept hit may refer to an object, canvas or graphic destroyed since the cast, even within
    // the same frame; one such hit is enough to cast again.
    const bool stale = std::any_of(cache.hits.begin(), cache.hits.end(),
                                   [](const RaycastResult& r) { return !r.IsValid() || !r.HitGraphic; });
    // The generation catches a canvas enabled or disabled during the frame, which changes neither
    // the frame count nor the position.
    const uint64_t canvases = Canvas::Generation(*scene);
    if (stale || cache.frame != frame || cache.position != position || cache.canvases != canvases) {
        cache.frame = frame;
        cache.position = position;
        cache.canvases = canvases;
        Raycast(*scene, position, cache.hits);
    }
    return cache.hits;
}

void EventSystem::OnEnable() {
    engine::EnabledList<EventSystem>::Of(scene()).Add(this);
}

void EventSystem::OnDisable() {
    engine::EnabledList<EventSystem>::Of(scene()).Remove(this);
}

// Leaves the enabled list here too, so that Current cannot meet a destroyed event system.
EventSystem::~EventSystem() {
    engine::EnabledList<EventSystem>::Of(scene()).Remove(this);
}

}  // namespace haul::ui
