#pragma once
// PaintableSurface: a paint texture laid over a flat face of its object - the local XZ plane (y = 0, the
// Plane mesh) or the top face of the unit box (y = 0.5) - `Size` local units across, centred on the object.
// Each RGBA channel of the texture holds one kind of paint (one side); splats max-blend into a channel.
//
// Texture coordinates are the meshes': u = x / Size.x + 0.5 along +X, v = z / Size.y + 0.5 along +Z, (0, 0)
// at the image's bottom-left corner. So column = u * Resolution and row = (1 - v) * Resolution (rows are
// stored top first): row 0 is the +z edge, column 0 the -x edge, and a splat looks, seen from above with +z
// up, as it does in its atlas. When the surface wakes it hands its texture to its object's MeshRenderer as
// the material instance's paint mask.

#include <memory>
#include <vector>

#include "platform/engine/components/content_enums.h"
#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/resources/asset.h"
#include "platform/paint/brush.h"

namespace haul::paint {

enum class PaintSurfaceShape { Plane, BoxTop };

class PaintableSurface : public engine::Behaviour {
    HAUL_COMPONENT(PaintableSurface, engine::Behaviour);

public:
    static constexpr int kMaxResolution = 8192;

    PaintSurfaceShape Shape = PaintSurfaceShape::Plane;
    // Local extent along x and z; 0 or less: the mesh's face (10 x 10 for Plane, 1 x 1 for BoxTop).
    engine::Vec2 Size{0, 0};
    int Resolution = 1024;  // texels along each side, 1..8192

    template <class B>
    static void Reflect(B& type) {
        type.Field("Shape", &PaintableSurface::Shape)
            .Field("Size", &PaintableSurface::Size)
            .Field("Resolution", &PaintableSurface::Resolution);
    }

    ~PaintableSurface() override;

    // The paint texture (made, or remade at a changed resolution, on first use) handed to the MeshRenderer.
    const std::shared_ptr<engine::Texture>& PaintTexture();
    // Where the ray meets the face (from either side): ray parameter and (u, v) in 0..1. Rays along the face
    // miss it.
    bool Raycast(const engine::Ray& ray, float& distance, engine::Vec2& uv) const;
    // Stamps cell `cell` of the brush's atlas centred at (u, v); false when the brush cannot paint.
    bool Splat(const engine::Vec2& uv, const Brush& brush, int cell);
    // Removes all paint.
    void Clear();

    // The scene's enabled surfaces, in the order they were enabled.
    static const std::vector<PaintableSurface*>& Surfaces(const engine::Scene& scene);

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int ClampedResolution() const;
    float FaceHeight() const { return Shape == PaintSurfaceShape::BoxTop ? 0.5f : 0.0f; }
    engine::Vec2 FaceSize() const;
    void AttachToRenderer();

    std::shared_ptr<engine::Texture> _texture;
};

}  // namespace haul::paint

HAUL_ENUM_NAMES(haul::paint::PaintSurfaceShape, "Plane", "BoxTop");
