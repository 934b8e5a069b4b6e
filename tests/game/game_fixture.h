#pragma once
// An engine with every type the game's content can name.

#include "game/game_types.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {

class GameTest : public EngineTest {
protected:
    GameTest() { game::RegisterGameTypes(Eng()); }
};

}  // namespace haul::test
