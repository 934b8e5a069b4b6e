#include "game/character/crowd_controller.h"

#include <algorithm>
#include <stdexcept>

#include "game/character/characters_system.h"
#include "game/character/second_character_handler.h"
#include "game/config/general_configs.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"

namespace haul::game {

namespace {
float Spacing(const framework::In<Configs>& configs) {
    return TuningOf(configs).SecondCharactersOffset;
}
// Within this share of the spacing of a trail point, a follower heads on for the next one.
constexpr float kTrailPointReach = 0.25f;
}  // namespace

void CrowdController::Init(int startCharacters, StateType type) {
    // Side and trail first: a crowd whose starting count is rejected runs as an empty crowd of its own side.
    _type = type;
    _spawnPositions.push_back(transform().Position());
    if (startCharacters < 0)
        throw std::out_of_range("CrowdController on " + object().Path() +
                                ": StartCharacters must not be negative, got " +
                                std::to_string(startCharacters));
    for (int i = 0; i < startCharacters; ++i)
        InstantiateCharacter(type, true);
}

void CrowdController::AddCharacter() {
    // Followers still waiting to be made count towards the limit, so several additions in one
    // frame cannot overshoot it.
    if (CrowdSize() + _charactersToInst < kMaxFollowers) {
        ++_charactersToInst;
    } else if (!_warnedFull) {
        _warnedFull = true;
        engine().log().Warning("crowd " + object().Path() + " holds at most " +
                               std::to_string(kMaxFollowers) + " followers; no more are made");
    }
}

void CrowdController::DeleteCharacter() {
    while (!_secondCharacters.empty() && !_secondCharacters.back())
        _secondCharacters.pop_back();
    _trailAhead.resize(_secondCharacters.size());
    if (_secondCharacters.empty()) return;
    engine::Ref<SecondCharacterHandler> newest = _secondCharacters.back();
    _secondCharacters.pop_back();
    _trailAhead.resize(_secondCharacters.size());
    newest->object().SetActive(false);
    _secondCharactersPool.push_back(newest);
    if (_charactersSystem) _charactersSystem->DeleteSecondCharacter(newest.Get(), _type);
    ++_lastSpawnPoint;
}

int CrowdController::ForgetCharacters(int count) {
    const int forgotten = std::clamp(count, 0, _charactersToInst);
    _charactersToInst -= forgotten;
    return forgotten;
}

void CrowdController::InstantiateCharacter(StateType type, bool isFirst) {
    if (Make(type, isFirst) && !isFirst) StartRun();
}

SecondCharacterHandler* CrowdController::Make(StateType type, bool isFirst) {
    if (!_configs) {
        engine().log().Error("CrowdController on " + object().Path() +
                             " has no Configs to make followers with");
        return nullptr;
    }
    SecondCharacterHandler* tail = _secondCharacters.empty() ? nullptr : _secondCharacters.back().Get();
    engine::Transform& followTarget = tail ? *tail->Transform() : transform();

    engine::Vec3 place;
    size_t ahead;  // the trail point after the place
    if (isFirst) {
        place = followTarget.Position() - followTarget.Forward() * Spacing(_configs);
        _spawnPositions.insert(_spawnPositions.begin(), place);
        for (size_t& a : _trailAhead)
            ++a;
        ahead = 1;
    } else if (_lastSpawnPoint > 1) {
        --_lastSpawnPoint;
        // More removals than trail points can push the tail past the recorded trail; it is then at its end.
        size_t index = std::min(static_cast<size_t>(_lastSpawnPoint), _spawnPositions.size() - 1);
        place = _spawnPositions[index];
        ahead = index + 1;
    } else {
        // Beside the leader, ahead of the whole trail: it runs straight back to the former tail.
        place = transform().Position();
        ahead = _spawnPositions.size();
    }

    SecondCharacterHandler* follower = nullptr;
    while (!follower && !_secondCharactersPool.empty()) {
        follower = _secondCharactersPool.front().Get();
        _secondCharactersPool.pop_front();
    }
    if (!follower) {
        if (!_secondCharacterPrefab) {
            engine().log().Error("CrowdController on " + object().Path() + " has no follower prefab");
            return nullptr;
        }
        engine::SceneObject* made =
            scene().Instantiate(*_secondCharacterPrefab, place, followTarget.Rotation());
        follower = made->GetComponent<SecondCharacterHandler>();
        if (!follower) {
            engine().log().Error("the follower prefab " + _secondCharacterPrefab->Name() +
                                 " has no SecondCharacterHandler");
            scene().Destroy(made);
            return nullptr;
        }
    }
    follower->transform().SetPosition(place);
    follower->transform().SetRotation(followTarget.Rotation());
    follower->object().SetActive(true);
    follower->Init(followTarget, *_configs);
    _secondCharacters.emplace_back(follower);
    _trailAhead.resize(_secondCharacters.size() - 1);
    _trailAhead.push_back(ahead);
    if (_charactersSystem) _charactersSystem->AddSecondCharacter(follower, type);
    return follower;
}

void CrowdController::StartRun() {
    for (auto it = _secondCharacters.rbegin(); it != _secondCharacters.rend(); ++it)
        if (SecondCharacterHandler* f = it->Get()) f->StartRun();
}

void CrowdController::MakeDue(float dt) {
    // In time, not per frame: the count that a gate meets is the same at any frame rate. (The tolerance keeps
    // a 60th of a second at one follower despite rounding.)
    if (_charactersToInst >= 1) {
        _makeBudget += dt * kMadePerSecond;
        for (; _charactersToInst >= 1 && _makeBudget >= 1 - 1e-3f; _makeBudget -= 1) {
            InstantiateCharacter(_type, false);
            --_charactersToInst;
        }
    }
    if (_charactersToInst < 1) _makeBudget = 0;
}

void CrowdController::StopRun() {
    // Whatever the gates gave and the run had no time to make joins the file now, standing with the others.
    for (; _charactersToInst > 0; --_charactersToInst)
        Make(_type, false);
    _makeBudget = 0;
    for (auto it = _secondCharacters.rbegin(); it != _secondCharacters.rend(); ++it)
        if (SecondCharacterHandler* f = it->Get()) f->StopRun();
}

void CrowdController::RunUpdate(float speed) {
    const float dt = time().deltaTime;
    const float spacing = SecondCharacterHandler::Spacing(_configs.Get());
    // A trail point this near counts as reached: the follower turns for the next one.
    const float reached = kTrailPointReach * spacing;
    for (size_t k = _secondCharacters.size(); k-- > 0;) {
        SecondCharacterHandler* f = _secondCharacters[k].Get();
        if (!f) continue;
        // The points between this follower and the one ahead: those that one has passed and this one has not.
        // A follower made beside the leader is ahead of its target on the trail and walks it back.
        const size_t targetAhead = k > 0 ? _trailAhead[k - 1] : _spawnPositions.size();
        size_t& ahead = _trailAhead[k];
        const engine::Vec3 position = f->transform().Position();
        auto near = [&](size_t point) { return glm::distance(position, _spawnPositions[point]) <= reached; };
        const engine::Vec3* way = nullptr;
        if (ahead < targetAhead) {
            while (ahead < targetAhead && near(ahead))
                ++ahead;
            if (ahead < targetAhead) way = &_spawnPositions[ahead];
        } else {
            while (ahead > targetAhead && near(ahead - 1))
                --ahead;
            if (ahead > targetAhead) way = &_spawnPositions[ahead - 1];
        }
        f->RunStep(speed, dt, spacing, way);
    }
    const engine::Vec3 position = transform().Position();
    if (_runDistanceCounter >= Spacing(_configs)) {
        ++_lastSpawnPoint;
        _runDistanceCounter = 0;
        _spawnPositions.push_back(position);
    }
    // The first frame of a run measures from where the crowd stands, not from the world origin.
    if (!_hasLastFramePos) {
        _lastFramePos = position;
        _hasLastFramePos = true;
    }
    _runDistanceCounter += glm::distance(_lastFramePos, position);
    _lastFramePos = position;
}

}  // namespace haul::game
