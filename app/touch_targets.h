#pragma once
// Where on the screen the things a player touches are, in pixels from the bottom-left: the ally rope's end
// while it can be dragged, the ally leader, the button of the result panel that shows. The web page hands
// them to tests and to the player's own tools.

#include <optional>

#include "platform/engine/engine.h"

namespace haul::app {

// A world position on the screen of the scene's main camera; none behind the camera or without one.
std::optional<engine::Vec2> ScreenPoint(const engine::Scene& scene, const engine::Vec3& world);
// The centre of the button on the result panel that shows; none while no panel shows.
std::optional<engine::Vec2> ResultButton(engine::Scene& scene);

struct TouchTargets {
    bool ropeHooked = false;  // the ally rope holds its leader (and pulls him)
    std::optional<engine::Vec2> ropeEnd;
    std::optional<engine::Vec2> leader;
    std::optional<engine::Vec2> resultButton;
};
TouchTargets FindTouchTargets(engine::Engine& engine);

}  // namespace haul::app
