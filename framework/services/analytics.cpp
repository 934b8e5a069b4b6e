/*
 * Passes level and custom events to two providers, each translating them into calls on its own
 * SDK. Waking the handler creates both providers, whose constructors initialize the SDKs if
 * needed. One flag shared by failure and restart lets only the first of them through until a level
 * starts or finishes.
 */
#include "framework/services/analytics.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace haul::framework {

namespace {

// Whether the analytics SDK was initialized for an engine's scenes.
struct AnalyticsInit {
    bool wasInit = false;
};

}  // namespace

// The sign is printed apart from the padded digits, so it takes none of the four places: 7 gives
// "0007", -7 gives "-0007" and 12345 stays "12345". Widening first keeps the negation of the
// smallest int from overflowing.
std::string FormatLevel0000(int value) {
    long long v = value;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%04lld", v < 0 ? "-" : "", v < 0 ? -v : v);
    return buffer;
}

GameAnalyticsProvider::GameAnalyticsProvider(engine::Engine& engine) {
    // The flag is kept with the engine, not the provider, so a provider made later for the same
    // engine skips initialization.
    if (bool& wasInit = engine.extensions().Get<AnalyticsInit>().wasInit; !wasInit) {
        wasInit = true;
        sdk::AnalyticsSdk::Initialize();
    }
}

bool GameAnalyticsProvider::WasInit(const engine::Engine& engine) {
    const AnalyticsInit* init = engine.extensions().Find<AnalyticsInit>();
    return init && init->wasInit;
}

void GameAnalyticsProvider::CustomEvent(const std::string& id) {
    sdk::AnalyticsSdk::AddDesignEvent(id);
}
void GameAnalyticsProvider::LevelStart(int index) {
    sdk::AnalyticsSdk::AddProgressionEvent(sdk::ProgressionStatus::Start, FormatLevel0000(index));
}
void GameAnalyticsProvider::LevelFinish(int index) {
    sdk::AnalyticsSdk::AddProgressionEvent(sdk::ProgressionStatus::Complete, FormatLevel0000(index));
}
void GameAnalyticsProvider::FailLevel(int level) {
    sdk::AnalyticsSdk::AddProgressionEvent(sdk::ProgressionStatus::Fail, FormatLevel0000(level));
}
void GameAnalyticsProvider::Restart(int level) {
    // A restart is reported with the failure status.
    sdk::AnalyticsSdk::AddProgressionEvent(sdk::ProgressionStatus::Fail, FormatLevel0000(level));
}

PelkoStudioProviderV2::PelkoStudioProviderV2() {
    if (!sdk::SocialSdk::IsInitialized()) sdk::SocialSdk::Init();
}

void PelkoStudioProviderV2::CustomEvent(const std::string& id) {
    sdk::SocialSdk::LogAppEvent("fb_mobile_spent_credits", 1.0f, {{"param", id}});
}

// Sends two events with the same parameters: one under a fixed name with value 1, then one under
// the given name with the level as its value, so level 3 sends 1.0 and then 3.0.
void PelkoStudioProviderV2::LogLevelEvent(const char* eventName, int level) {
    nlohmann::ordered_json parameters = {{"level", level}};
    sdk::SocialSdk::LogAppEvent("fb_mobile_spent_credits", 1.0f, parameters);
    sdk::SocialSdk::LogAppEvent(eventName, static_cast<float>(level), parameters);
}

void PelkoStudioProviderV2::LevelStart(int level) {
    LogLevelEvent("level_start", level);
}
void PelkoStudioProviderV2::LevelFinish(int level) {
    LogLevelEvent("level_finish", level);
}
void PelkoStudioProviderV2::FailLevel(int level) {
    LogLevelEvent("level_fail", level);
}
void PelkoStudioProviderV2::Restart(int level) {
    LogLevelEvent("level_restart", level);
}

void AnalyticsHandler::OnWake() {
    _wasSentFail = false;
    _providers[0] = std::make_unique<GameAnalyticsProvider>(engine());
    _providers[1] = std::make_unique<PelkoStudioProviderV2>();
}

void AnalyticsHandler::LevelStart(int index) {
    for (auto& p : _providers)
        if (p) p->LevelStart(index);
    _wasSentFail = false;
}

void AnalyticsHandler::LevelFinish(int index) {
    for (auto& p : _providers)
        if (p) p->LevelFinish(index);
    _wasSentFail = false;
}

// A failure at level 5 followed by a restart sends only the failure; a restart with no failure
// before it is sent itself.
void AnalyticsHandler::LevelFail(int index) {
    if (_wasSentFail) return;
    for (auto& p : _providers)
        if (p) p->FailLevel(index);
    _wasSentFail = true;
}

void AnalyticsHandler::Restart(int index) {
    if (_wasSentFail) return;
    for (auto& p : _providers)
        if (p) p->Restart(index);
    // Set here too, so a failure or second restart before the next start or finish sends nothing.
    _wasSentFail = true;
}

void AnalyticsHandler::CustomEvent(const std::string& id) {
    for (auto& p : _providers)
        if (p) p->CustomEvent(id);
}

}  // namespace haul::framework
