#pragma once
// The analytics facade: one place through which the game reports level progress; it forwards every report to
// its providers in order and lets at most one failure-type report (a fail or a restart) through between two
// start-or-finish reports.

#include <array>
#include <memory>
#include <string>

#include "platform/engine/objects/behaviour.h"

namespace haul::engine {
class Engine;
}

namespace haul::framework {

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void CustomEvent(const std::string& id) = 0;
    virtual void LevelStart(int index) = 0;
    virtual void LevelFinish(int index) = 0;
    virtual void FailLevel(int level) = 0;
    virtual void Restart(int level) = 0;
};

// Progression and design events of the analytics SDK; the SDK is initialized by the first provider made for
// an engine's scenes (the engine keeps the flag).
class GameAnalyticsProvider : public IAnalytics {
public:
    explicit GameAnalyticsProvider(engine::Engine& engine);
    void CustomEvent(const std::string& id) override;
    void LevelStart(int index) override;
    void LevelFinish(int index) override;
    void FailLevel(int level) override;
    void Restart(int level) override;
    static bool WasInit(const engine::Engine& engine);
};

// App events of the social SDK.
class PelkoStudioProviderV2 : public IAnalytics {
public:
    PelkoStudioProviderV2();
    void CustomEvent(const std::string& id) override;
    void LevelStart(int level) override;
    void LevelFinish(int level) override;
    void FailLevel(int level) override;
    void Restart(int level) override;

private:
    static void LogLevelEvent(const char* eventName, int level);
};

// "0000": at least four digits, zero padded, the sign in front (-3 gives -0003).
std::string FormatLevel0000(int value);

class AnalyticsHandler : public engine::Behaviour {
    HAUL_COMPONENT(AnalyticsHandler, engine::Behaviour);

public:
    void OnWake() override;

    void LevelStart(int index);
    void LevelFinish(int index);
    void LevelFail(int index);
    void Restart(int index);
    // Forwarded to the providers' CustomEvent (nothing in the game calls it).
    void CustomEvent(const std::string& id);

private:
    std::array<std::unique_ptr<IAnalytics>, 2> _providers;
    bool _wasSentFail = false;
};

}  // namespace haul::framework
