/*
 * Forwards social SDK calls to SdkRecorder and holds a process-wide initialized flag that only
 * Init sets. Activation and app events are recorded whatever the flag says.
 */
#include "platform/sdk/social_sdk.h"

#include "platform/sdk/sdk_recorder.h"

namespace haul::sdk {
namespace {
bool g_socialInitialized = false;
}

bool SocialSdk::IsInitialized() {
    return g_socialInitialized;
}

void SocialSdk::Init() {
    g_socialInitialized = true;
    SdkRecorder::Record("social", "Init", nlohmann::ordered_json::object());
}

void SocialSdk::ActivateApp() {
    SdkRecorder::Record("social", "ActivateApp", nlohmann::ordered_json::object());
}

void SocialSdk::LogAppEvent(const std::string& name, float valueToSum,
                            const nlohmann::ordered_json& parameters) {
    SdkRecorder::Record("social", "LogAppEvent",
                        {{"name", name}, {"valueToSum", valueToSum}, {"parameters", parameters}});
}

// Clears the flag alone; SdkRecorder::ResetAll calls this after emptying the recorded calls.
void SocialSdk::Reset() {
    g_socialInitialized = false;
}

}  // namespace haul::sdk
