#pragma once
// Renderers: what the renderer draws for an object. They hold data only; platform/render draws them.

#include <memory>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/material.h"

namespace haul::engine {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// A primitive mesh (unit size, centred on the object) with a material.
class MeshRenderer : public Behaviour {
public:
    MeshKind Mesh = MeshKind::Box;
    std::shared_ptr<Material> SharedMaterial;
    bool CastShadows = true;
    bool ReceiveShadows = true;

    // This renderer's own copy of its material, made on first use, so changing it leaves other users alone.
    Material& MaterialInstance();
    // The material drawn: the instance if one was made, else the shared one (nullptr: default grey).
    const Material* DrawnMaterial() const { return _instance ? _instance.get() : SharedMaterial.get(); }

    template <class B>
    static void Reflect(B& type) {
        type.Field("Mesh", &MeshRenderer::Mesh)
            .Field("Material", &MeshRenderer::SharedMaterial)
            .Field("CastShadows", &MeshRenderer::CastShadows)
            .Field("ReceiveShadows", &MeshRenderer::ReceiveShadows);
    }

private:
    std::shared_ptr<Material> _instance;
};

// A tube along a polyline in world space (the rope); its owner sets the points every frame.
class TubeRenderer : public Behaviour {
public:
    std::vector<Vec3> Points;
    float Radius = 0.15f;
    std::shared_ptr<Material> SharedMaterial;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Radius", &TubeRenderer::Radius).Field("Material", &TubeRenderer::SharedMaterial);
    }
};

}  // namespace haul::engine
