#pragma once
// Small level scenes for the game's tests: a system object with the services, two leaders with their crowds,
// battle stations, and whatever a test adds.

#include <nlohmann/json.hpp>
#include <string>

#include "game/character/characters_system.h"
#include "game/character/crowd_controller.h"
#include "game/character/first_character.h"
#include "tests/game/game_fixture.h"

namespace haul::test {

class LevelTest : public GameTest {
protected:
    LevelTest();

    // The scene: System (MonoDI, WaitSystem, SceneProgression, AnalyticsHandler, MoneySystem, Configs with
    // `startCharacters`, CharactersSystem, RopeSystem), Positions, the two leaders facing each other along z with their crowds
    // behind them and their crowd labels (child "Count"), plus `extraObjects` (JSON objects, comma-separated,
    // without the surrounding brackets).
    void LoadLevel(int startCharacters, const std::string& extraObjects = "", const std::string& tuning = "");

    game::FirstCharacter& Leader(game::StateType side);
    game::CrowdController& Crowd(game::StateType side);
    game::CharactersSystem& Characters();
    // Follower counts registered with the registry.
    size_t Registered(game::StateType side);
    // Signals fired on the scene's bus, by type, in order.
    std::vector<std::string> SignalTypes() const { return _signals; }
    std::vector<nlohmann::ordered_json> SignalFields(const std::string& type) const;

    ~LevelTest() override;

private:
    std::vector<std::string> _signals;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> _fired;
};

}  // namespace haul::test
