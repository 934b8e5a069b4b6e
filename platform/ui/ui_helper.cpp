#include "platform/ui/ui_helper.h"

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"

namespace haul::ui {

namespace {

// The hit list of an engine's UI casts, kept by the engine so that a call allocates nothing once it has grown.
struct UiHelperResults {
    std::vector<RaycastResult> results;
};

}  // namespace

const std::vector<RaycastResult>& UiHelper::RaycastMouse(const engine::Scene& scene) {
    std::vector<RaycastResult>& results = scene.engine().extensions().Get<UiHelperResults>().results;
    results.clear();
    const engine::Vec2 pointer = scene.engine().input().PointerPosition();
    if (EventSystem* system = EventSystem::Current(scene)) {
        PointerEventData eventData(system);
        eventData.Position = pointer;
        eventData.PointerId = -1;
        system->RaycastAll(eventData, results);
    } else {
        EventSystem::Raycast(scene, pointer, results);
    }
    return results;
}

bool UiHelper::IsOnUi(const engine::Scene& scene) {
    for (const RaycastResult& hit : RaycastMouse(scene))
        if (hit.IsValid()) return true;
    return false;
}

}  // namespace haul::ui
