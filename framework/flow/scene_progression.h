#pragma once
// Level progression over the build's scenes: scene 0 boots, scenes 1..N-1 are the levels. Progress lives in two
// player-preference integers, read and written on every access; after the last level the game goes on with
// randomly chosen levels.
//
// A won level is credited once: CreditFinishedLevel reports it finished and moves both integers on. The
// result screen does it at the win, with the win's money, so that the two are stored together (leaving the
// game on the result screen and coming back neither loses the level nor lets the won level be won again for
// its money); LoadNextScene credits the level itself when nothing has yet in this scene.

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
    // Credits the active level (once a scene) and loads the next one.
    void LoadNextScene(bool isFinalRandom);
    // Reports the active level finished, counts it and makes the next level the one to load: once a scene,
    // later calls do nothing.
    void CreditFinishedLevel();
    bool Credited() const { return _credited; }
    void LoadNextSceneFromFirstScene();

    void OnSyncAfterStart() override;

private:
    void SetCurrentScene(int value);
    void SetTotalFinishedScenes(int value);

    // The boot scene reports nothing, so it needs no analytics.
    In<AnalyticsHandler> _analytics{SlotNeed::InLevels};
    bool _credited = false;
};

}  // namespace haul::framework
