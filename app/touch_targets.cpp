/*
 * Searches the active scene afresh on each call and keeps no state between calls. FindTouchTargets
 * gathers the results: the leader and the rope's end go through ScreenPoint, the result button
 * through its own screen rectangle. A target that is not found stays empty and does not stop the
 * others.
 */
#include "app/touch_targets.h"

#include "framework/flow/finish_level.h"
#include "game/character/first_character.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace haul::app {

std::optional<engine::Vec2> ScreenPoint(const engine::Scene& scene, const engine::Vec3& world) {
    engine::Camera* camera = engine::Camera::Main(scene);
    if (!camera) return std::nullopt;
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    // Depth zero or less is refused because x and y alone would still look like a usable pixel.
    if (s.z <= 0) return std::nullopt;
    return engine::Vec2(s.x, s.y);
}

std::optional<engine::Vec2> ResultButton(engine::Scene& scene) {
    for (framework::FinishView* view : scene.FindComponents<framework::FinishView>()) {
        if (!view->IsShown()) continue;
        ui::Button* button = view->object().GetComponentInChildren<ui::Button>(false);
        ui::RectTransform* rect = button ? button->object().GetComponent<ui::RectTransform>() : nullptr;
        // A shown view lacking a button or its rectangle does not end the search; the next one is
        // tried.
        if (rect) return rect->ScreenRect().Center();
    }
    return std::nullopt;
}

TouchTargets FindTouchTargets(engine::Engine& engine) {
    TouchTargets targets;
    engine::Scene* scene = engine.ActiveScene();
    if (!scene) return targets;
    if (auto* leader = scene->FindComponent<game::AllyFirstCharacter>())
        targets.leader = ScreenPoint(*scene, leader->transform().Position());
    auto* head = scene->FindComponent<game::AllyRopeHead>();
    // Without a handler the rope reads as not hooked, with no end to drag.
    if (head && head->RopeHandler) {
        const game::RopeState state = head->RopeHandler->State;
        targets.ropeHooked = state == game::RopeState::Attached || state == game::RopeState::Pull;
        // Depends on EnabledMove alone, not on the hooked state above.
        if (head->EnabledMove()) targets.ropeEnd = ScreenPoint(*scene, head->transform().Position());
    }
    targets.resultButton = ResultButton(*scene);
    return targets;
}

}  // namespace haul::app
