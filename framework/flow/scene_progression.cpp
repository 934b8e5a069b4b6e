/*
 * Keeps the player's progress in two stored numbers, the scene to load and a running level count.
 * Crediting a level moves them forward. Replay and boot pull an out-of-range scene index back and
 * store it, while LoadNextScene picks a fallback without storing it.
 */
#include "framework/flow/scene_progression.h"

#include "framework/services/analytics.h"
#include "platform/engine/engine.h"

namespace haul::framework {

int SceneProgression::CurrentScene() const {
    return engine().prefs().GetInt(kCurrentSceneKey, 1);
}
int SceneProgression::TotalFinishedScenes() const {
    return engine().prefs().GetInt(kTotalFinishedScenesKey, 1);
}
void SceneProgression::SetCurrentScene(int value) {
    engine().prefs().SetInt(kCurrentSceneKey, value);
}
void SceneProgression::SetTotalFinishedScenes(int value) {
    engine().prefs().SetInt(kTotalFinishedScenesKey, value);
}

void SceneProgression::OnSyncAfterStart() {
    if (engine().ActiveSceneIndex() >= 1 && _analytics) _analytics->LevelStart(TotalFinishedScenes());
}

void SceneProgression::CreditFinishedLevel() {
    // Reached from the win step and again from LoadNextScene; the flag keeps one win from raising
    // the count twice.
    if (_credited) return;
    _credited = true;
    // Reported before the increment, so the level's start and finish carry the same number.
    if (_analytics) _analytics->LevelFinish(TotalFinishedScenes());
    SetTotalFinishedScenes(TotalFinishedScenes() + 1);
    const int active = engine().ActiveSceneIndex();
    // The index only moves up here: winning scene 2 with 5 stored leaves 5, while winning scene 5
    // stores 6.
    if (CurrentScene() < active + 1) SetCurrentScene(active + 1);
}

void SceneProgression::LoadNextScene(bool isFinalRandom) {
    CreditFinishedLevel();
    const int count = engine().SceneCount();
    // With 6 scenes a stored 6 is past the last index, 5, so a fallback scene is loaded and the
    // stored 6 stays.
    if (CurrentScene() < count) {
        engine().LoadScene(CurrentScene());
    } else if (isFinalRandom) {
        engine().LoadScene(engine().random().Range(1, count));
    } else {
        engine().LoadScene(count - 1);
    }
}

void SceneProgression::ReloadScene() {
    const int count = engine().SceneCount();
    if (CurrentScene() >= count) SetCurrentScene(count - 1);
    if (_analytics) _analytics->Restart(TotalFinishedScenes());
    engine().LoadScene(CurrentScene());
}

void SceneProgression::LoadNextSceneFromFirstScene() {
    const int count = engine().SceneCount();
    if (CurrentScene() >= count) SetCurrentScene(count - 1);
    if (CurrentScene() <= 0) SetCurrentScene(1);
    engine().LoadScene(CurrentScene());
}

}  // namespace haul::framework
