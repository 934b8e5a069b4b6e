#pragma once
// RenderSettings: a scene's fog, ambient light and shadow range (SceneLook). A scene without one gets the
// defaults, tuned for a field seen from a camera a few tens of units away.

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/render/frame_data.h"

namespace haul::render {

class RenderSettings : public engine::Behaviour, public SceneLook {
    HAUL_COMPONENT(RenderSettings, engine::Behaviour);

public:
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
