#pragma once
// What the pointer is over in a scene's UI: the hit test that the game's drag input and the settings panel
// ask before they act on a press or a release.

#include <vector>

#include "platform/ui/event_system.h"

namespace haul::engine {
class Scene;
}

namespace haul::ui {

class UiHelper {
public:
    // The scene's UI hits under its engine's pointer, front to back, in one list of the engine's that every
    // call for its scenes reuses (read it before the next call). Casts through the scene's event system, or
    // over the scene's canvases when it has none, like the buttons do.
    static const std::vector<RaycastResult>& RaycastMouse(const engine::Scene& scene);
    // Whether the pointer is over any UI element of the scene that takes raycasts.
    static bool IsOnUi(const engine::Scene& scene);
};

}  // namespace haul::ui
