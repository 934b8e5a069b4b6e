/*
 * Finds the nearest paintable surface along a ray and stamps a randomly picked cell of the brush's
 * atlas there. Paint checks the brush before it searches, then passes the hit from
 * RaycastPaintable on to the surface's Splat.
 */
#include "platform/paint/painter.h"

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/paint/paintable_surface.h"

namespace haul::paint {

bool RaycastPaintable(const engine::Scene& scene, const engine::Ray& ray, PaintHit& hit) {
    bool found = false;
    for (PaintableSurface* surface : PaintableSurface::Surfaces(scene)) {
        if (!surface->IsActiveAndEnabled()) continue;
        float distance = 0;
        engine::Vec2 uv;
        // At equal distances the surface enabled first stays the hit. `hit` is written only for a
        // nearer surface, so a complete miss leaves it untouched.
        if (!surface->Raycast(ray, distance, uv) || (found && distance >= hit.distance)) continue;
        found = true;
        hit.surface = surface;
        hit.distance = distance;
        hit.uv = uv;
        hit.point = ray.GetPoint(distance);
    }
    return found;
}

bool Paint(engine::Scene& scene, const engine::Ray& ray, const Brush& brush) {
    if (const char* problem = BrushProblem(brush)) {
        scene.engine().log().Warning(std::string("Paint: cannot paint with this brush: ") + problem);
        return false;
    }
    PaintHit hit;
    if (!RaycastPaintable(scene, ray, hit)) return false;
    const int cell = scene.engine().random().Range(0, brush.CellCount());
    return hit.surface->Splat(hit.uv, brush, cell);
}

}  // namespace haul::paint
