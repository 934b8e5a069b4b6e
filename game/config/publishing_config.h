#pragma once
// Publishing settings, loaded by name from the resource store; the game reads only ShowFPS.

#include <memory>
#include <string>

#include "platform/engine/objects/behaviour.h"
#include "platform/engine/resources/asset.h"
#include "platform/engine/resources/resources.h"

namespace haul::game {

class VantorPublishingConfig : public engine::Asset {
public:
    static constexpr const char* kResourceName = "VantorPublishingConfig";

    std::string SocialAppId;
    std::string AttributionAndroidToken;
    std::string AttributionIosToken;
    bool ShowFPS = true;

    // Loads the asset from the resource store each time (the store shares the loaded record); nullptr when the
    // content has none.
    static std::shared_ptr<VantorPublishingConfig> Get(engine::Resources& resources);

    template <class B>
    static void Reflect(B& type) {
        type.Field("SocialAppId", &VantorPublishingConfig::SocialAppId)
            .Field("AttributionAndroidToken", &VantorPublishingConfig::AttributionAndroidToken)
            .Field("AttributionIosToken", &VantorPublishingConfig::AttributionIosToken)
            .Field("ShowFPS", &VantorPublishingConfig::ShowFPS);
    }
};

// The on-screen frame-time label, drawn through the engine's immediate-mode GUI when ShowFPS is set.
class FPSDisplay : public engine::Behaviour {
    HAUL_COMPONENT(FPSDisplay, engine::Behaviour);

public:
    float deltaTime = 0;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnImmediateGui() override;

    // "{0:0.0} ms ({1:0.} fps)" for a smoothed frame time in seconds.
    static std::string FormatLabel(float smoothedDeltaTime);
};

}  // namespace haul::game
