#pragma once
// A leader's crowd: the followers in single file behind him. It makes the starting followers, keeps them in
// order, makes and removes followers at the gates, drives them every frame of the pull and registers every
// follower of its side with the registry.
//
// The trail: `_spawnPositions` starts as the starting places of the file (furthest back first, the controller's
// start last) and gains one point per `SecondCharactersOffset` of distance run; `_lastSpawnPoint` follows the
// tail of the file along it, so a follower made during the run is placed behind the former tail on the path the
// crowd has actually taken. Each follower walks that trail, point by point, towards the one ahead of it: it
// rounds the corners its leader went round (a post's) instead of cutting straight across them.
//
// Followers owed by the gates are made while the crowd runs, kMadePerSecond of them a second of the leader's
// fixed steps (MakeDue), and those still owed when the run stops join the file then: the crowd that meets
// each gate and the battle is the same at any frame rate.

#include <deque>
#include <memory>
#include <vector>

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"
#include "platform/engine/resources/asset.h"

namespace haul::game {

class Configs;
class CharactersSystem;
class SecondCharacterHandler;

class CrowdController : public framework::InjectedMono {
    HAUL_COMPONENT(CrowdController, framework::InjectedMono);

public:
    // Throws std::out_of_range for a negative count (a content error), naming the crowd; no follower is made
    // then, but the side is set, so the followers the gates add later still count for it.
    void Init(int startCharacters, StateType type);
    static constexpr float kMadePerSecond = 60.0f;

    // Counts one follower to be made; the crowd makes them while running. Nothing once the crowd would hold
    // more than kMaxFollowers (said once).
    void AddCharacter();
    // Removes the newest follower at once; nothing when there is none.
    void DeleteCharacter();
    // Takes back up to `count` of the followers still to be made; returns how many it took back.
    int ForgetCharacters(int count);
    void InstantiateCharacter(StateType type, bool isFirst);
    void StartRun();
    // One frame of the run: the followers chase their fronts, the trail grows.
    void RunUpdate(float speed);
    // Makes the followers owed that `dt` seconds of running allow.
    void MakeDue(float dt);
    // Makes the followers still owed, then stops every follower.
    void StopRun();

    int CrowdSize() const { return static_cast<int>(_secondCharacters.size()); }
    int CharactersToInstantiate() const { return _charactersToInst; }
    StateType Type() const { return _type; }
    const std::vector<engine::Ref<SecondCharacterHandler>>& Followers() const { return _secondCharacters; }
    const std::vector<engine::Vec3>& SpawnPositions() const { return _spawnPositions; }
    int LastSpawnPoint() const { return _lastSpawnPoint; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("_secondCharacterPrefab", &CrowdController::_secondCharacterPrefab);
    }

private:
    // One follower at the tail (see InstantiateCharacter), not yet running; nullptr when none can be made.
    SecondCharacterHandler* Make(StateType type, bool isFirst);

    std::shared_ptr<engine::Prefab> _secondCharacterPrefab;
    framework::In<Configs> _configs;
    framework::In<CharactersSystem> _charactersSystem;
    std::vector<engine::Ref<SecondCharacterHandler>> _secondCharacters;  // a stack: the back is the newest
    // In step with _secondCharacters: the trail point each follower heads for next. The trail points below it
    // the follower has passed; from its target's on (the whole trail for the leader), they lie ahead of the
    // target as well, and it heads for the target itself.
    std::vector<size_t> _trailAhead;
    std::deque<engine::Ref<SecondCharacterHandler>> _secondCharactersPool;
    std::vector<engine::Vec3> _spawnPositions;
    engine::Vec3 _lastFramePos{0};
    bool _hasLastFramePos = false;
    int _charactersToInst = 0;
    float _makeBudget = 0;  // followers the run's time allows to be made now
    bool _warnedFull = false;
    int _lastSpawnPoint = 0;
    float _runDistanceCounter = 0;
    StateType _type = StateType::Enemy;
};

}  // namespace haul::game
