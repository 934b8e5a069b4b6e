#pragma once
// RenderSettings: a scene's fog, ambient light and shadow range. A scene without one gets the defaults below,
// tuned for a field seen from a camera a few tens of units away.

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"

namespace haul::render {

class RenderSettings : public engine::Behaviour {
    HAUL_COMPONENT(RenderSettings, engine::Behaviour);

public:
    bool Fog = true;
    engine::Color FogColor{0, 0, 0, 0};  // alpha 0: the main camera's background colour
    float FogStart = 45.0f;              // distance from the camera, world units
    float FogEnd = 170.0f;
    engine::Color AmbientSky{0.52f, 0.55f, 0.62f, 1};
    engine::Color AmbientGround{0.42f, 0.39f, 0.36f, 1};
    float ShadowDistance = 70.0f;  // shadows are drawn up to this distance from the camera

    template <class B>
    static void Reflect(B& type) {
        type.Field("Fog", &RenderSettings::Fog)
            .Field("FogColor", &RenderSettings::FogColor)
            .Field("FogStart", &RenderSettings::FogStart)
            .Field("FogEnd", &RenderSettings::FogEnd)
            .Field("AmbientSky", &RenderSettings::AmbientSky)
            .Field("AmbientGround", &RenderSettings::AmbientGround)
            .Field("ShadowDistance", &RenderSettings::ShadowDistance);
    }

    // The scene's first enabled settings; none when the scene has none.
    static RenderSettings* Current(const engine::Scene& scene);

    void OnEnable() override;
    void OnDisable() override;
    ~RenderSettings() override;
};

}  // namespace haul::render
