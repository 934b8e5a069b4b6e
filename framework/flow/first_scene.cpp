/*
 * Boots the game over three frames: sound and text size are applied first, the SDKs start one
 * frame later, and the frame rate target and the level load follow a frame after that.
 */
#include "framework/flow/first_scene.h"

#include "framework/flow/scene_progression.h"
#include "framework/flow/settings_handler.h"
#include "platform/engine/engine.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace haul::framework {

engine::Routine FirstScene::OnFirstFrameRoutine() {
    SettingsHandler::ApplySound(engine());
    SettingsHandler::ApplyTextSize(engine());
    co_await engine::NextFrame{};
    PelkoV2();
    time().shadowQuality = engine::ShadowQuality::All;
    co_await engine::NextFrame{};
    time().targetFrameRate = 60;
    if (_sceneProgression) _sceneProgression->LoadNextSceneFromFirstScene();
}

void FirstScene::PelkoV2() {
    if (sdk::SocialSdk::IsInitialized())
        sdk::SocialSdk::ActivateApp();
    else
        sdk::SocialSdk::Init();

    // A missing settings asset counts as an empty token: attribution is not started and no host
    // object is created, while the social SDK has already been handled above.
    const std::string token = _settings ? _settings->AppToken : std::string();
    if (token.empty()) return;
    sdk::AttributionConfig config;
    config.appToken = token;
    config.environment = sdk::AttributionEnvironment::Production;
    config.allowSuppressLogLevel = true;
    config.logLevel = sdk::AttributionLogLevel::Info;
    config.sendInBackground = true;
    scene().CreateObject(sdk::AttributionSdk::kHostObjectName);
    sdk::AttributionSdk::Start(config);
}

}  // namespace haul::framework
