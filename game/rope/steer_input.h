#pragma once
// The rope end under keys and a game pad: from the level's start to its result, the first press of an arrow
// or of W, A, S, D, or the left stick pushed past kStickThreshold, takes the ally rope end as a press on it
// would; it then moves the way they point (up is away from the player, across the field as the camera sees
// it) at the speed a drag moves it, and hooks the leader when it reaches him. kLetGo seconds without a key
// held or the stick pushed let it go, as a lifted finger does. While a panel shows (the settings) the keys
// are the panel's, and a drag of the pointer takes the rope end over.

#include "framework/di/injected_mono.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"

namespace haul::game {

class AllyRopeHead;
class InputSystem;

class SteerInput : public framework::InjectedMono {
    HAUL_COMPONENT(SteerInput, framework::InjectedMono);

public:
    static constexpr float kStickThreshold = 0.3f;
    static constexpr float kLetGo = 0.3f;  // seconds
    // How far ahead of the rope end it is sent each frame: far enough that it always goes at full speed.
    static constexpr float kReach = 50.0f;

    void OnSyncStart() override;
    void OnFrame() override;

    bool IsSteering() const { return _steering; }
    // Where the keys and the stick point this frame: x to the right, y up; zero when nowhere.
    engine::Vec2 Direction() const;

private:
    void OnStartLevel();
    void OnFinishLevel();
    void LetGo();

    framework::Find<AllyRopeHead> _head;
    framework::Find<InputSystem> _pointer;
    bool _playing = false;
    bool _steering = false;
    float _idle = 0;  // seconds without a direction while steering
};

}  // namespace haul::game
