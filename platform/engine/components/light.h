#pragma once
// A directional light. It shines along its object's forward (+Z) axis; the renderer uses the first enabled
// light of the active scene (or a default sun when there is none) for lighting and shadows.

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::engine {

class Light : public Behaviour {
    HAUL_COMPONENT(Light, Behaviour);

public:
    Color LightColor{1.0f, 0.96f, 0.9f, 1.0f};
    float Intensity = 1.0f;
    bool Shadows = true;
    // How dark a full shadow is: 0 leaves lit surfaces unchanged, 1 leaves only the ambient light.
    float ShadowStrength = 0.75f;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Color", &Light::LightColor)
            .Field("Intensity", &Light::Intensity)
            .Field("Shadows", &Light::Shadows)
            .Field("ShadowStrength", &Light::ShadowStrength);
    }

    // The direction the light travels in world space (unit length).
    Vec3 Direction() const;

    // The scene's first enabled light on an active object, in the order they were enabled.
    static Light* Main(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

}  // namespace haul::engine
