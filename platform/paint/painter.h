#pragma once
// Painting: one splat where a ray meets the nearest paintable surface.

#include "platform/engine/core/math.h"
#include "platform/paint/brush.h"

namespace haul::engine {
class Scene;
}

namespace haul::paint {

class PaintableSurface;

struct PaintHit {
    PaintableSurface* surface = nullptr;
    engine::Vec3 point{0};
    float distance = 0;  // along the ray, in units of its direction
    engine::Vec2 uv{0};
};

// The scene's nearest enabled surface of an active object that the ray meets (from its origin on).
bool RaycastPaintable(const engine::Scene& scene, const engine::Ray& ray, PaintHit& hit);

// Stamps one cell of the brush's atlas, picked with the engine's random generator, at the scene's nearest
// surface the ray meets, into the brush's channel. A ray that meets no surface changes nothing (and draws no
// random number) and returns false; so does a brush that cannot paint (logged as a warning).
bool Paint(engine::Scene& scene, const engine::Ray& ray, const Brush& brush);

}  // namespace haul::paint
