/*
 * Keeps a square paint texture for a surface and turns rays into places on it. Raycast works in
 * the object's local space and yields (u, v); Splat takes such a pair, converts the brush's size
 * from world units to texels and stamps into the texture that PaintTexture makes or remakes on
 * demand. Enabling and disabling keep the scene's list of surfaces current, which is what ray
 * searches walk.
 */
#include "platform/paint/paintable_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/paint/splat_stamp.h"

namespace haul::paint {

const std::vector<PaintableSurface*>& PaintableSurface::Surfaces(const engine::Scene& scene) {
    return engine::EnabledList<PaintableSurface>::In(scene);
}

// Removes the surface here as well as in OnDisable, so the scene's list cannot keep a pointer to a
// destroyed surface. Remove may therefore run twice for one surface.
PaintableSurface::~PaintableSurface() {
    engine::EnabledList<PaintableSurface>::Of(scene()).Remove(this);
}

int PaintableSurface::ClampedResolution() const {
    return std::clamp(Resolution, 1, kMaxResolution);
}

const std::shared_ptr<engine::Texture>& PaintableSurface::PaintTexture() {
    const int size = ClampedResolution();
    // Compares with the clamped size, so an out-of-range Resolution (10000 gives 8192) warns once
    // per remake and not on every call. A remade texture replaces the old one, and the paint on it
    // is lost.
    if (!_texture || _texture->Width() != size || _texture->Height() != size) {
        if (size != Resolution)
            engine().log().Warning(Describe() + ": paint resolution " + std::to_string(Resolution) +
                                   " is outside 1.." + std::to_string(kMaxResolution) + ", using " +
                                   std::to_string(size));
        _texture = std::make_shared<engine::Texture>(size, size);
        AttachToRenderer();
    }
    return _texture;
}

void PaintableSurface::AttachToRenderer() {
    if (auto* renderer = object().GetComponent<engine::MeshRenderer>())
        renderer->MaterialInstance().PaintMask = _texture;
}

void PaintableSurface::OnWake() {
    PaintTexture();
}

void PaintableSurface::OnEnable() {
    engine::EnabledList<PaintableSurface>::Of(scene()).Add(this);
}

void PaintableSurface::OnDisable() {
    engine::EnabledList<PaintableSurface>::Of(scene()).Remove(this);
}

engine::Vec2 PaintableSurface::FaceSize() const {
    // Each axis falls back on its own: Size (4, 0) on a Plane gives a face of 4 x 10.
    const engine::Vec2 mesh = Shape == PaintSurfaceShape::BoxTop ? engine::Vec2(1, 1) : engine::Vec2(10, 10);
    return engine::Vec2(Size.x > 0 ? Size.x : mesh.x, Size.y > 0 ? Size.y : mesh.y);
}

bool PaintableSurface::Raycast(const engine::Ray& ray, float& distance, engine::Vec2& uv) const {
    const engine::Vec2 size = FaceSize();
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) return false;
    // The ray's parameter is the same in local space (the map is affine), so distances compare across
    // surfaces.
    const engine::Mat4 toLocal = transform().WorldToLocalMatrix();
    const engine::Vec3 origin = engine::Vec3(toLocal * engine::Vec4(ray.origin, 1.0f));
    // w = 0 keeps the translation out of the direction. Normalising it here would break the shared
    // ray parameter.
    const engine::Vec3 direction = engine::Vec3(toLocal * engine::Vec4(ray.direction, 0.0f));
    if (std::fabs(direction.y) < 1e-9f) return false;
    const float t = (FaceHeight() - origin.y) / direction.y;
    // The negated comparison also turns away NaN, as does the one on u and v below.
    if (!(t >= 0) || !std::isfinite(t)) return false;
    const engine::Vec3 p = origin + direction * t;
    const float u = p.x / size.x + 0.5f;
    const float v = p.z / size.y + 0.5f;
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return false;
    distance = t;
    uv = engine::Vec2(u, v);
    return true;
}

bool PaintableSurface::Splat(const engine::Vec2& uv, const Brush& brush, int cell) {
    if (const char* problem = BrushProblem(brush)) {
        engine().log().Warning(Describe() + ": cannot paint: " + problem);
        return false;
    }
    engine::Texture& texture = *PaintTexture();
    SplatCache& cache = engine().extensions().Get<SplatCache>();
    const SplatCell source = FindSplatCell(cache, brush, cell);
    // SplatScale world units across, whatever the object's scale; a non-square cell keeps its aspect.
    const engine::Vec3 scale = transform().LossyScale();
    const engine::Vec2 size = FaceSize();
    // A mirrored object has a negative scale, but its face still has a positive width.
    const float worldX = size.x * std::fabs(scale.x);
    const float worldZ = size.y * std::fabs(scale.z);
    if (!(worldX > 0) || !(worldZ > 0)) return false;
    // For example, SplatScale 4 on a 10-unit face scaled by 2, with 1024 texels, covers 4 / 20 *
    // 1024 = 204.8 texels.
    const float width = brush.SplatScale / worldX * static_cast<float>(texture.Width());
    const float height = brush.SplatScale * static_cast<float>(source.height) /
                         static_cast<float>(source.width) / worldZ * static_cast<float>(texture.Height());
    StampSplat(cache, texture, brush.PaintChannel, uv.x * static_cast<float>(texture.Width()),
               (1.0f - uv.y) * static_cast<float>(texture.Height()), width, height, source);
    texture.MarkChanged();
    return true;
}

void PaintableSurface::Clear() {
    engine::Texture& texture = *PaintTexture();
    // Zeroes all four channels, so every side's paint goes at once.
    std::fill(texture.PixelData().begin(), texture.PixelData().end(), uint8_t{0});
    texture.MarkChanged();
}

}  // namespace haul::paint
