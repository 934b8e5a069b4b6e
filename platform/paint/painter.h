#pragma once
// Painting: one splat where a ray meets the nearest paintable surface.

#include "platform/engine/math.h"
#include "platform/paint/brush.h"

namespace haul::paint {

class PaintableSurface;

struct PaintHit {
    PaintableSurface* surface = nullptr;
    engine::Vec3 point{0};
    float distance = 0;  // along the ray, in units of its direction
    engine::Vec2 uv{0};
};

// The nearest enabled surface of an active object that the ray meets (from its origin on).
bool RaycastPaintable(const engine::Ray& ray, PaintHit& hit);

// Stamps one cell of the brush's atlas, picked with the engine's shared random generator, at the nearest
// surface the ray meets, into the brush's channel. A ray that meets no surface changes nothing (and draws no
// random number) and returns false; so does a brush that cannot paint (logged as a warning).
bool Paint(const engine::Ray& ray, const Brush& brush);

}  // namespace haul::paint
