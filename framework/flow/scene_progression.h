#pragma once
// Level progression over the build's scenes: scene 0 boots, scenes 1..N-1 are the levels. Progress lives in two
// player-preference integers, read and written on every access; after the last level the game goes on with
// randomly chosen levels.

#include "framework/di/injected_mono.h"
#include "framework/services/analytics.h"

namespace haul::framework {

class SceneProgression : public InjectedMono {
    HAUL_COMPONENT(SceneProgression, InjectedMono);

public:
    static constexpr const char* kCurrentSceneKey = "CurrentScene";
    static constexpr const char* kTotalFinishedScenesKey = "TotalFinishedScenes";

    int CurrentScene() const;
    int TotalFinishedScenes() const;

    void ReloadScene();
    void LoadNextScene(bool isFinalRandom);
    void LoadNextSceneFromFirstScene();

    void OnSyncAfterStart() override;

private:
    void SetCurrentScene(int value);
    void SetTotalFinishedScenes(int value);

    // The boot scene reports nothing, so it needs no analytics.
    In<AnalyticsHandler> _analytics{SlotNeed::InLevels};
};

}  // namespace haul::framework
