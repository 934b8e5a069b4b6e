#pragma once
// The in-level view: shown while the level is played, from the start tap until the battle is decided (the
// result panel's control is then the way on); its restart control reloads the level.

#include "framework/di/injected_mono.h"

namespace haul::framework {

class GameUi : public InjectedMono {
    HAUL_COMPONENT(GameUi, InjectedMono);

public:
    void OnSyncStart() override;
    void Reload();

    template <class B>
    static void Reflect(B& type) {
        type.Field("_view", &GameUi::_view).Method("Reload", &GameUi::Reload);
    }

private:
    void OnStart();
    void OnFinishLevel();
    engine::Ref<engine::SceneObject> _view;
};

}  // namespace haul::framework
