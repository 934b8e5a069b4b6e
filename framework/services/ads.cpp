#include "framework/services/ads.h"

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::framework {

namespace {

// The provider chosen for an engine's scenes: a later scene's AdsSystem uses the one of the first.
struct ChosenAdsProvider {
    std::unique_ptr<IAdsProvider> provider;
};

}  // namespace

IAdsProvider* AdsSystem::Provider(engine::Engine& engine) {
    const ChosenAdsProvider* chosen = engine.extensions().Find<ChosenAdsProvider>();
    return chosen ? chosen->provider.get() : nullptr;
}

void AdsSystem::SetProvider(std::unique_ptr<IAdsProvider> provider) {
    engine().extensions().Get<ChosenAdsProvider>().provider = std::move(provider);
}

void AdsSystem::OnWake() {
    if (!Provider(engine())) Init();
}

void AdsSystem::Init() {
    SetProvider(std::make_unique<FakeAdsProvider>());
    Provider(engine())->Init();
}

bool AdsSystem::IsAvailable() {
    IAdsProvider* provider = Provider(engine());
    return provider && provider->IsAvailable();
}

void AdsSystem::ShowAds(std::function<void(bool)> onFinish) {
    if (IsRoutineRunning(_current)) StopRoutine(_current);
    // No routine runs on an inactive object: the ad is not shown, and the caller still hears so.
    if (!object().ActiveInHierarchy()) {
        if (onFinish) onFinish(false);
        return;
    }
    _current = StartRoutine(ShowAdsRoutine(std::move(onFinish)));
}

engine::Routine AdsSystem::ShowAdsRoutine(std::function<void(bool)> onFinish) {
    if (IsAvailable()) {
        Provider(engine())->ShowAds([onFinish](bool success) {
            if (onFinish) onFinish(success);
        });
    } else if (onFinish) {
        onFinish(false);
    }
    co_return;
}

}  // namespace haul::framework
