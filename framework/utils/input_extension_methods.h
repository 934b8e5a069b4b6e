#pragma once
// Helpers over the pointer.

#include "platform/engine/engine.h"

namespace haul::framework {

namespace InputExtensionMethods {
// Per axis, the sign (-1, 0 or +1) of (current pointer position - clickPoint).
engine::Vec2 GetDragDirection(const engine::Input& input, const engine::Vec2& clickPoint);
}  // namespace InputExtensionMethods

namespace InputNormalized {
// The engine's pointer position divided by its screen size: 0 to 1 across the screen.
engine::Vec2 GetMousePos(engine::Engine& engine);
}  // namespace InputNormalized

}  // namespace haul::framework
