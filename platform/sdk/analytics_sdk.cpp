/*
 * Turns analytics calls into SdkRecorder entries and keeps one process-wide initialized flag. The
 * event calls do not consult that flag, so they record before Initialize too.
 */
#include "platform/sdk/analytics_sdk.h"

#include "platform/sdk/sdk_recorder.h"

namespace haul::sdk {
namespace {
bool g_analyticsInitialized = false;
}

void AnalyticsSdk::Initialize() {
    g_analyticsInitialized = true;
    SdkRecorder::Record("analytics", "Initialize", nlohmann::ordered_json::object());
}

bool AnalyticsSdk::IsInitialized() {
    return g_analyticsInitialized;
}

void AnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& progression01) {
    // The status is stored as its number, so Complete is logged as 2.
    SdkRecorder::Record("analytics", "ProgressionEvent",
                        {{"status", static_cast<int>(status)}, {"progression01", progression01}});
}

void AnalyticsSdk::AddDesignEvent(const std::string& eventId) {
    SdkRecorder::Record("analytics", "DesignEvent", {{"eventId", eventId}});
}

void AnalyticsSdk::Reset() {
    g_analyticsInitialized = false;
}

}  // namespace haul::sdk
