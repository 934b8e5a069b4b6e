#pragma once

#include "platform/engine/engine.h"

namespace haul::game {

// Registers every component and asset type that game content can name: the game's own, the framework's and
// those of the platform packages that run headless (UI, rope, paint). The renderer's own types are the app's.
void RegisterGameTypes(engine::Engine& engine);

}  // namespace haul::game
