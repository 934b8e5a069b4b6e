#pragma once
// Names of the game's enumerations in content files.

#include "game/shared_types.h"
#include "platform/engine/registry.h"

HAUL_ENUM_NAMES(haul::game::StateType, "Enemy", "Ally");
HAUL_ENUM_NAMES(haul::game::RopeState, "Wait", "Reset", "Move", "Pull", "Attached");
HAUL_ENUM_NAMES(haul::game::MultiplierType, "Multiply", "Add", "Subtract");
HAUL_ENUM_NAMES(haul::game::CameraPositionId, "Initial", "Start", "Battle");
