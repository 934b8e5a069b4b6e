#include "platform/ui/ui_helper.h"

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"

namespace haul::ui {

std::vector<RaycastResult> UiHelper::results;

const std::vector<RaycastResult>& UiHelper::RaycastMouse(const engine::Scene& scene) {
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
