#pragma once
// CanvasGroup: fades and blocks a whole branch of the UI at once. Alphas multiply down the tree; a group that
// does not block raycasts lets them through to whatever lies behind its graphics.

#include "platform/engine/objects/behaviour.h"

namespace haul::ui {

class CanvasGroup : public engine::Behaviour {
    HAUL_COMPONENT(CanvasGroup, engine::Behaviour);

public:
    float Alpha = 1.0f;
    bool BlocksRaycasts = true;
    bool Interactable = true;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Alpha", &CanvasGroup::Alpha)
            .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts)
            .Field("Interactable", &CanvasGroup::Interactable);
    }
};

}  // namespace haul::ui
