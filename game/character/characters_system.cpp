/*
 * Keeps one optional record per side and turns the two leaders' finishes into the final battle.
 * Init must fill a side's record before followers or a finish can be added to it. The second
 * finish sends the leaders off and starts a timed wait, whose callback starts the FinalBotsRun
 * coroutine. That coroutine consumes the same follower lists the crowds filled, so the lists
 * themselves hold the state of the battle and decide its winner.
 */
#include "game/character/characters_system.h"

#include <algorithm>

#include "framework/runtime/wait_system.h"
#include "framework/signals/level_signals.h"
#include "game/character/first_character.h"
#include "game/character/second_character_handler.h"
#include "game/common/content_names.h"
#include "game/config/general_configs.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace haul::game {

// Replaces the side's whole record, so followers registered earlier and a finish already noted are
// dropped. A type that is neither side changes nothing.
void CharactersSystem::Init(game::FirstCharacter* firstCharacter, StateType type) {
    CharactersData fresh;
    fresh.FirstCharacter = firstCharacter;
    if (type == StateType::Ally)
        _allyData = std::move(fresh);
    else if (type == StateType::Enemy)
        _enemyData = std::move(fresh);
}

// The lookup for calls that change a record: a missing record is logged under the caller's name,
// while a type that is neither side gives nullptr without a message.
CharactersData* CharactersSystem::DataFor(StateType type, const char* operation) {
    std::optional<CharactersData>* data = type == StateType::Ally    ? &_allyData
                                          : type == StateType::Enemy ? &_enemyData
                                                                     : nullptr;
    if (!data) return nullptr;
    if (!data->has_value()) {
        engine().log().Error(std::string(operation) + ": the scene has no leader of the " +
                             (type == StateType::Ally ? "ally" : "enemy") + " side");
        return nullptr;
    }
    return &**data;
}

// Logs nothing when the side is unregistered, because CrowdLabel asks after every frame's updates,
// possibly before Init.
const CharactersData* CharactersSystem::Data(StateType type) const {
    const auto& data = type == StateType::Ally ? _allyData : _enemyData;
    return data ? &*data : nullptr;
}

int CharactersSystem::StandingFollowers(StateType type) const {
    const CharactersData* data = Data(type);
    if (!data) return 0;
    const engine::Ref<SecondCharacterHandler>& fighter =
        type == StateType::Ally ? _allyFighter : _enemyFighter;
    // A runner has left the list but still stands. With five followers, the first pairing leaves
    // four listed plus one running, still five; once the runner is deactivated the count is four.
    const bool fighting = fighter && fighter->object().ActiveSelf();
    return static_cast<int>(data->SecondCharacters.size()) + (fighting ? 1 : 0);
}

void CharactersSystem::AddSecondCharacter(SecondCharacterHandler* characterHandler, StateType type) {
    if (CharactersData* data = DataFor(type, "AddSecondCharacter"))
        data->SecondCharacters.emplace_back(characterHandler);
}

void CharactersSystem::DeleteSecondCharacter(SecondCharacterHandler* characterHandler, StateType type) {
    CharactersData* data = DataFor(type, "DeleteSecondCharacter");
    if (!data) return;
    auto& list = data->SecondCharacters;
    // A handler that is not on the list leaves it unchanged.
    auto it = std::find(list.begin(), list.end(), engine::Ref<SecondCharacterHandler>(characterHandler));
    if (it != list.end()) list.erase(it);
}

void CharactersSystem::AddFinishedCharacter(StateType type) {
    CharactersData* data = DataFor(type, "AddFinishedCharacter");
    if (!data) return;
    data->IsFinished = true;
    // The first leader to finish stops here; what follows needs both records present and both
    // finished.
    if (!_allyData || !_enemyData || !_allyData->IsFinished || !_enemyData->IsFinished) return;

    // Missing stations cost only the leaders' run: the rest of the sequence goes on, and the
    // battle has its own fallback for the meeting point.
    if (_positions && _positions->EnemyFirst && _positions->AllyFirst && _positions->BattlePoint) {
        const engine::Vec3 battlePoint = _positions->BattlePoint->Position();
        if (auto* enemy = _enemyData->FirstCharacter.Get())
            enemy->StartRunToFinalPoint(_positions->EnemyFirst->Position(), battlePoint);
        if (auto* ally = _allyData->FirstCharacter.Get())
            ally->StartRunToFinalPoint(_positions->AllyFirst->Position(), battlePoint);
    } else {
        engine().log().Error("the scene has no PositionsSystem with EnemyFirst, AllyFirst and BattlePoint");
    }
    if (SignalBus) SignalBus->Fire(OnDisableObjects{});
    const float cam2Time = TuningOf(_configs).Cam2Time;
    // Only the battle waits for Cam2Time; the camera and gate signals below are fired without
    // waiting for it.
    if (WaitSystem)
        WaitSystem->WaitRoutine(cam2Time, engine::Action::Bind<&CharactersSystem::StartFinishWar>(this));
    if (SignalBus) {
        SignalBus->Fire(OnSetCameraPosition(CameraPositionId::Battle));
        SignalBus->Fire(game::OnOpenGate{});
    }
}

void CharactersSystem::StartFinishWar() {
    StartRoutine(FinalBotsRun());
}

engine::Routine CharactersSystem::FinalBotsRun() {
    // Set here and not when the wait begins, so IsBattleRunning stays false while the camera time
    // passes.
    _battleRunning = true;
    const GeneralConfigs& tuning = TuningOf(_configs);
    const engine::Vec3 targetPosition =
        _positions && _positions->BattlePoint ? _positions->BattlePoint->Position() : transform().Position();
    // Stands in for a side that never registered, which then takes part with no followers and no
    // leader. It lives in the coroutine, so the references below stay valid across the waits.
    CharactersData empty;
    CharactersData& ally = _allyData ? *_allyData : empty;
    CharactersData& enemy = _enemyData ? *_enemyData : empty;

    for (auto& f : ally.SecondCharacters)
        if (f) f->StartRun();
    for (auto& f : enemy.SecondCharacters)
        if (f) f->StartRun();

    // Takes the first follower that still exists, dropping references to destroyed ones on the
    // way; nullptr means the list ran out.
    auto popFront = [](std::deque<engine::Ref<SecondCharacterHandler>>& list) -> SecondCharacterHandler* {
        while (!list.empty()) {
            SecondCharacterHandler* front = list.front().Get();
            list.pop_front();
            if (front) return front;
        }
        return nullptr;
    };

    while (!ally.SecondCharacters.empty() && !enemy.SecondCharacters.empty()) {
        SecondCharacterHandler* allyFirst = popFront(ally.SecondCharacters);
        SecondCharacterHandler* enemyFirst = popFront(enemy.SecondCharacters);
        if (!allyFirst || !enemyFirst) break;
        // The raw pointers would dangle if a follower were destroyed during a wait, so these
        // references are tested again after each one.
        engine::Ref<SecondCharacterHandler> allyRef(allyFirst), enemyRef(enemyFirst);
        _allyFighter = allyRef;
        _enemyFighter = enemyRef;
        // Each speed is proportional to the runner's own distance, so both reach the battle point together.
        const float allySpeed =
            tuning.BotRunSeedFinal * glm::distance(allyFirst->transform().Position(), targetPosition);
        // Fixed at pairing, so the runners do not slow down as they near the point. With a factor
        // of 2, runners 10 and 5 away move at 20 and 10, and each needs half a second.
        const float enemySpeed =
            tuning.BotRunSeedFinal * glm::distance(enemyFirst->transform().Position(), targetPosition);
        while (allyRef && enemyRef &&
               glm::distance(allyFirst->transform().Position(), enemyFirst->transform().Position()) >
                   tuning.KillDistance) {
            const float dt = time().deltaTime;
            engine::Transform& a = allyFirst->transform();
            engine::Transform& e = enemyFirst->transform();
            a.SetPosition(engine::MoveTowards(a.Position(), targetPosition, allySpeed * dt));
            e.SetPosition(engine::MoveTowards(e.Position(), targetPosition, enemySpeed * dt));
            const float spacing = SecondCharacterHandler::Spacing(_configs.Get());
            // Those still queued move at the speed of their own side's current runner, so the pace
            // of a file changes with each pair.
            for (auto& f : ally.SecondCharacters)
                if (SecondCharacterHandler* follower = f.Get()) follower->RunStep(allySpeed, dt, spacing);
            for (auto& f : enemy.SecondCharacters)
                if (SecondCharacterHandler* follower = f.Get()) follower->RunStep(enemySpeed, dt, spacing);
            co_await engine::NextFrame{};
        }
        engine().audio().Play(sounds::Clash);
        // The pair stays active for one more frame after the clash sound, and StandingFollowers
        // still counts it until then.
        co_await engine::NextFrame{};
        if (allyRef) allyFirst->object().SetActive(false);
        if (enemyRef) enemyFirst->object().SetActive(false);
        _allyFighter = nullptr;
        _enemyFighter = nullptr;
    }

    // Cleared before the finish signal, so a listener that asks IsBattleRunning is told the battle
    // is over.
    _battleRunning = false;
    // Each full round takes one from both lists: 3 against 5 leaves two enemies and the player
    // loses, while 3 against 3 empties both and counts as a win.
    const bool playerWins = enemy.SecondCharacters.empty();
    CharactersData& winner = playerWins ? ally : enemy;
    CharactersData& loser = playerWins ? enemy : ally;
    for (auto& f : winner.SecondCharacters)
        if (f) f->SetVictory();
    if (auto* leader = winner.FirstCharacter.Get()) leader->SetVictory();
    if (auto* leader = loser.FirstCharacter.Get()) leader->SetDefeat();
    if (SignalBus)
        SignalBus->Fire(playerWins ? framework::FinishSignal(true, kWinPoints, true)
                                   : framework::FinishSignal(false, 0, true));
}

}  // namespace haul::game
