#pragma once
// The registry of both sides and the referee of the final battle. Leaders register their side at the start,
// crowds register and unregister their followers; when both leaders have finished their run the registry sends
// them to their stations, hides the objects marked for it, turns the camera, opens the battle gate and, after
// the camera time, runs the battle: the followers meet in pairs, in the order they were registered, until one
// side has none left. The side with followers left wins; a draw goes to the player.

#include <deque>
#include <optional>

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"

namespace haul::game {

class Configs;
class FirstCharacter;
class SecondCharacterHandler;

struct CharactersData {
    engine::Ref<game::FirstCharacter> FirstCharacter;
    std::deque<engine::Ref<SecondCharacterHandler>> SecondCharacters;
    bool IsFinished = false;
};

// The battle stations of the leaders and the point where the followers meet.
class PositionsSystem : public framework::InjectedMono {
    HAUL_COMPONENT(PositionsSystem, framework::InjectedMono);

public:
    engine::Ref<engine::Transform> EnemyFirst;
    engine::Ref<engine::Transform> AllyFirst;
    engine::Ref<engine::Transform> BattlePoint;

    template <class B>
    static void Reflect(B& type) {
        type.Field("EnemyFirst", &PositionsSystem::EnemyFirst)
            .Field("AllyFirst", &PositionsSystem::AllyFirst)
            .Field("BattlePoint", &PositionsSystem::BattlePoint);
    }
};

class CharactersSystem : public framework::InjectedMono {
    HAUL_COMPONENT(CharactersSystem, framework::InjectedMono);

public:
    static constexpr int kWinPoints = 22;

    void Init(game::FirstCharacter* firstCharacter, StateType type);
    void AddSecondCharacter(SecondCharacterHandler* characterHandler, StateType type);
    void DeleteSecondCharacter(SecondCharacterHandler* characterHandler, StateType type);
    void AddFinishedCharacter(StateType type);
    void StartFinishWar();

    const CharactersData* Data(StateType type) const;
    bool IsBattleRunning() const { return _battleRunning; }
    // The side's followers still standing: those registered, and in the battle also the one running to meet
    // the other side's until it falls.
    int StandingFollowers(StateType type) const;

private:
    CharactersData* DataFor(StateType type, const char* operation);
    engine::Routine FinalBotsRun();

    framework::In<Configs> _configs;
    framework::Find<PositionsSystem> _positions;
    std::optional<CharactersData> _allyData;
    std::optional<CharactersData> _enemyData;
    bool _battleRunning = false;
    // The pair running to meet, taken off the lists when it sets off.
    engine::Ref<SecondCharacterHandler> _allyFighter;
    engine::Ref<SecondCharacterHandler> _enemyFighter;
};

}  // namespace haul::game
