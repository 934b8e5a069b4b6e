#pragma once
// Helpers over the pointer.

#include "platform/engine/engine.h"

namespace haul::framework {

namespace InputExtensionMethods {
// Per axis, the sign (-1, 0 or +1) of (current pointer position - clickPoint).
engine::Vec2 GetDragDirection(const engine::Vec2& clickPoint);
}  // namespace InputExtensionMethods

namespace InputNormalized {
// The pointer position divided by the screen size: 0 to 1 across the screen.
engine::Vec2 GetMousePos();
}  // namespace InputNormalized

}  // namespace haul::framework
