/*
 * Records the start of install attribution with its settings and remembers in a process-wide flag
 * that it happened. Start does not test the flag, so a second call is recorded again.
 */
#include "platform/sdk/attribution_sdk.h"

#include "platform/sdk/sdk_recorder.h"

namespace haul::sdk {
namespace {
bool g_started = false;
const char* EnvironmentName(AttributionEnvironment e) {
    // Any value other than Production reads as "sandbox".
    return e == AttributionEnvironment::Production ? "production" : "sandbox";
}
}  // namespace

void AttributionSdk::Start(const AttributionConfig& config) {
    g_started = true;
    // The token identifies the app to the attribution service; it is not logged in full.
    std::string shownToken =
        config.appToken.size() > 4 ? config.appToken.substr(0, 4) + "..." : std::string("...");
    // A token "abcdefgh" is shown as "abcd..."; one of four characters or fewer shows only "...".
    SdkRecorder::Record("attribution", "Start",
                        {{"appToken", shownToken},
                         {"environment", EnvironmentName(config.environment)},
                         {"logLevel", static_cast<int>(config.logLevel)},
                         {"sendInBackground", config.sendInBackground}});
}

bool AttributionSdk::IsStarted() {
    return g_started;
}
void AttributionSdk::Reset() {
    g_started = false;
}

}  // namespace haul::sdk
