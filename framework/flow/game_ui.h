#pragma once
// The in-level view: shown when the level starts; its restart control reloads the level.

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
    engine::Ref<engine::SceneObject> _view;
};

}  // namespace haul::framework
