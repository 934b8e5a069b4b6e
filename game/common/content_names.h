#pragma once
// Names of the game's enumerations in content files, and of the sounds it plays (content/sounds/<name>.wav).

#include <string_view>

#include "game/common/shared_types.h"
#include "platform/engine/components/content_enums.h"

HAUL_ENUM_NAMES(haul::game::StateType, "Enemy", "Ally");
HAUL_ENUM_NAMES(haul::game::RopeState, "Wait", "Reset", "Move", "Pull", "Attached");
HAUL_ENUM_NAMES(haul::game::MultiplierType, "Multiply", "Add", "Subtract", "Divide");
HAUL_ENUM_NAMES(haul::game::CameraPositionId, "Initial", "Start", "Battle");

namespace haul::game::sounds {
constexpr std::string_view Hook = "hook";          // a rope end hooks its leader
constexpr std::string_view GateGrow = "gate-add";  // a crowd goes through an adding or multiplying gate
constexpr std::string_view GateShrink = "gate-subtract";  // ... through a subtracting or dividing one
constexpr std::string_view Clash = "clash";               // two followers meet in the battle
}  // namespace haul::game::sounds
