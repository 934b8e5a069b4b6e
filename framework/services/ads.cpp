#include "framework/services/ads.h"

#include "platform/engine/objects/scene_object.h"

namespace haul::framework {

std::unique_ptr<IAdsProvider> AdsSystem::_adsProvider;

void AdsSystem::OnWake() {
    if (!_adsProvider) Init();
}

void AdsSystem::Init() {
    _adsProvider = std::make_unique<FakeAdsProvider>();
    _adsProvider->Init();
}

bool AdsSystem::IsAvailable() {
    return _adsProvider && _adsProvider->IsAvailable();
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
        _adsProvider->ShowAds([onFinish](bool success) {
            if (onFinish) onFinish(success);
        });
    } else if (onFinish) {
        onFinish(false);
    }
    co_return;
}

}  // namespace haul::framework
