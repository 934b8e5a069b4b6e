#pragma once
// The boot scene's component: starts the social and attribution SDKs, sets all shadows and a 60 frames per
// second target, then loads the level at which the player left off.

#include <memory>
#include <string>

#include "framework/di/injected_mono.h"
#include "platform/engine/resources/asset.h"

namespace haul::framework {

// The attribution SDK's app token is a setting of the build, kept in content (assets/AttributionSettings.json)
// rather than in the code.
class AttributionSettings : public engine::Asset {
public:
    std::string AppToken;
    template <class B>
    static void Reflect(B& type) {
        type.Field("AppToken", &AttributionSettings::AppToken);
    }
};

class FirstScene : public InjectedMono {
    HAUL_COMPONENT(FirstScene, InjectedMono);

public:
    engine::Routine OnFirstFrameRoutine() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_settings", &FirstScene::_settings);
    }

private:
    void PelkoV2();
    std::shared_ptr<AttributionSettings> _settings;
};

}  // namespace haul::framework
