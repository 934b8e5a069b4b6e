/*
 * Forwards social SDK calls to SdkRecorder under the provider "social". Init sets a process-wide
 * flag that Reset clears; neither ActivateApp nor LogAppEvent looks at it.
 */
#include "platform/sdk/social_sdk.h"

#include "platform/sdk/sdk_recorder.h"

namespace haul::sdk {
namespace {
bool g_initialized = false;
}

bool SocialSdk::IsInitialized() {
    return g_initialized;
}

void SocialSdk::Init() {
    g_initialized = true;
    SdkRecorder::Record("social", "Init", nlohmann::ordered_json::object());
}

void SocialSdk::ActivateApp() {
    SdkRecorder::Record("social", "ActivateApp", nlohmann::ordered_json::object());
}

void SocialSdk::LogAppEvent(const std::string& name, float valueToSum,
                            const nlohmann::ordered_json& parameters) {
    // The caller's parameters stay nested under their own key, so one called "name" cannot clash
    // with the event's name.
    SdkRecorder::Record("social", "LogAppEvent",
                        {{"name", name}, {"valueToSum", valueToSum}, {"parameters", parameters}});
}

void SocialSdk::Reset() {
    g_initialized = false;
}

}  // namespace haul::sdk
