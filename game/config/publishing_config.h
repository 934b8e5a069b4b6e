#pragma once
// Publishing settings, loaded by name from the resource store; the game reads only ShowFPS.

#include <memory>
#include <string>

#include "platform/engine/objects/behaviour.h"
#include "platform/engine/resources/asset.h"
#include "platform/engine/resources/resources.h"
#include "platform/engine/resources/strings.h"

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

    // The key of the label's text in the strings: "{ms} ms ({fps} fps)".
    static constexpr const char* kLabelKey = "fps.label";
    // The label for a smoothed frame time in seconds: the milliseconds with one decimal and the frames a
    // second rounded to whole ones ("16.7 ms (60 fps)" with the English strings).
    static std::string FormatLabel(const engine::Strings& strings, float smoothedDeltaTime);
};

}  // namespace haul::game
