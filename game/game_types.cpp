#include "game/game_types.h"

namespace haul::game {

void RegisterGameTypes(engine::Engine& engine) { (void)engine; }

}  // namespace haul::game
