/*
 * Projects the path through the main camera at the moment of the call, so a result goes stale once
 * the camera moves.
 */
#include "game/tutorial/tutorial_points.h"

#include "platform/engine/components/camera.h"

namespace haul::game {

std::vector<engine::Vec3> TutorialPoints::UiPoints() const {
    std::vector<engine::Vec3> points;
    const engine::Camera* camera = engine::Camera::Main(scene());
    if (!camera) return points;
    points.reserve(_points.size());
    // A skipped point shortens the result, so indices need not match those in _points.
    for (const engine::Ref<engine::Transform>& point : _points)
        if (point) points.push_back(camera->WorldToScreenPoint(point->Position()));
    return points;
}

}  // namespace haul::game
