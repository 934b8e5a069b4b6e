#pragma once
// The ads facade: shows an advertisement through one provider chosen for all of an engine's scenes (the first
// AdsSystem to wake chooses it; the engine keeps it) and reports whether it was watched to the end. The only provider is FakeAdsProvider, which always has an ad and reports every
// showing as watched at once; a real network goes behind IAdsProvider and is chosen by overriding Init().

#include <functional>
#include <memory>

#include "platform/engine/objects/behaviour.h"

namespace haul::framework {

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    virtual void Init() = 0;
    virtual bool IsAvailable() = 0;
    // Calls onFinish once: true when the ad was shown to the end, false otherwise (possibly in a later frame).
    virtual void ShowAds(std::function<void(bool)> onFinish) = 0;
};

class FakeAdsProvider : public IAdsProvider {
public:
    void Init() override {}
    bool IsAvailable() override { return true; }
    void ShowAds(std::function<void(bool)> onFinish) override {
        if (onFinish) onFinish(true);
    }
};

class AdsSystem : public engine::Behaviour {
    HAUL_COMPONENT(AdsSystem, engine::Behaviour);

public:
    void OnWake() override;

    bool IsAvailable();
    // Stops the showing this component started last, if it still runs, then shows an ad; onFinish may be empty.
    // On an inactive object no ad is shown and onFinish gets false at once.
    void ShowAds(std::function<void(bool)> onFinish = {});

    // The provider of `engine`'s scenes; none until an AdsSystem has woken in one of them.
    static IAdsProvider* Provider(engine::Engine& engine);

protected:
    // The one place that chooses the provider.
    virtual void Init();
    // Makes `provider` the one of this component's engine.
    void SetProvider(std::unique_ptr<IAdsProvider> provider);

private:
    engine::Routine ShowAdsRoutine(std::function<void(bool)> onFinish);

    engine::RoutineHandle _current;
};

}  // namespace haul::framework
