#pragma once
// Renderers: what the renderer draws for an object. They hold data only; platform/render draws them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/components/material.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::engine {

class Animator;

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
};

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// A primitive mesh centred on the object, in the usual primitive sizes: Box 1 x 1 x 1; Sphere 1 across;
// Capsule and Cylinder 1 across and 2 high along Y; Plane 10 x 10 in XZ facing +Y; Quad 1 x 1 in XY
// facing -Z. Texture coordinates: (0, 0) is an image's bottom-left corner; the Plane's u runs along +X and
// its v along +Z, the Quad's u along +X and v along +Y.
class MeshRenderer : public Behaviour {
    HAUL_COMPONENT(MeshRenderer, Behaviour);

public:
    MeshKind Mesh = MeshKind::Box;
    std::shared_ptr<Material> SharedMaterial;
    bool CastShadows = true;
    bool ReceiveShadows = true;

    // This renderer's own copy of its material, made on first use, so changing it leaves other users alone.
    Material& MaterialInstance();
    // The material drawn: the instance if one was made, else the shared one (nullptr: default grey).
    const Material* DrawnMaterial() const { return _instance ? _instance.get() : SharedMaterial.get(); }

    // Half-size of the mesh kind in its own space (before the object's scale).
    static Vec3 MeshExtents(MeshKind kind);
    // The box around the transformed mesh in world space.
    Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;
    // The scene's enabled renderers, for the renderer; the order changes as renderers come and go.
    static const std::vector<MeshRenderer*>& EnabledRenderers(const Scene& scene);

    // Renderer bookkeeping, not authored: the animator whose pose moves this mesh (on this object or a
    // parent), looked up now and then rather than every frame.
    struct PoseLink {
        Ref<Animator> animator;
        uint64_t checkedFrame = 0;
        bool checked = false;
        // From the animator object's path and place: a crowd moves out of step, the same way every run.
        uint32_t phaseKey = 0;
    };
    mutable PoseLink PoseCache;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Mesh", &MeshRenderer::Mesh)
            .Field("Material", &MeshRenderer::SharedMaterial)
            .Field("CastShadows", &MeshRenderer::CastShadows)
            .Field("ReceiveShadows", &MeshRenderer::ReceiveShadows);
    }

private:
    std::shared_ptr<Material> _instance;
    size_t _listIndex = static_cast<size_t>(-1);
};

// A tube along a polyline in world space (the rope); its owner sets the points every frame.
class TubeRenderer : public Behaviour {
    HAUL_COMPONENT(TubeRenderer, Behaviour);

public:
    std::vector<Vec3> Points;
    float Radius = 0.15f;
    std::shared_ptr<Material> SharedMaterial;

    // Content may give fixed points; they are world points unless LocalPoints.
    bool LocalPoints = false;
    bool CastShadows = true;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Radius", &TubeRenderer::Radius)
            .Field("Material", &TubeRenderer::SharedMaterial)
            .Field("Points", &TubeRenderer::Points)
            .Field("LocalPoints", &TubeRenderer::LocalPoints)
            .Field("CastShadows", &TubeRenderer::CastShadows);
    }

    // The points in world space.
    std::vector<Vec3> WorldPoints() const;

    void OnEnable() override;
    void OnDisable() override;
    ~TubeRenderer() override;
    static const std::vector<TubeRenderer*>& EnabledTubes(const Scene& scene);
};

}  // namespace haul::engine
