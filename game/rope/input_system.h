#pragma once
// The rope drag input: from the level's start to its result, a press on the ally rope head starts a drag, the
// hold moves the head, the release lets it go. A press on a UI element that takes raycasts starts nothing.
//
// A press on the ally rope head while the start screen shows starts the level and the drag with the same
// touch. A slow frame may hold a whole stroke (press, moves, release): the head gets it all, in order, and
// plays it in time (AllyRopeHead). When the finger lifts within kHookReach of the ally leader, the head goes
// on to the release point at its own speed and hooks him there if it reaches him, so a quick swipe onto the
// leader hooks as a slow drag does.

#include "framework/di/injected_mono.h"
#include "platform/engine/physics/physics_world.h"

namespace haul::framework {
class StartMenu;
}

namespace haul::game {

class AllyRopeHead;
class AllyFirstCharacter;

class InputSystem : public framework::InjectedMono {
    HAUL_COMPONENT(InputSystem, framework::InjectedMono);

public:
    static constexpr float kCastRadius = 1.0f;
    static constexpr float kCastDistance = 100.0f;
    static constexpr const char* kRopeHeadLayer = "RopeHead";
    // How near the leader's collider a release lets the head go on to hook him.
    static constexpr float kHookReach = 1.0f;

    void OnSyncStart() override;
    // Before the level starts: a press on the ally rope head starts it.
    void OnFrame() override;
    // Casts a sphere along the ray through the pointer's press of this frame (else its position) against the
    // layer "RopeHead" and keeps the hit.
    bool HitRopeHead();
    bool IsDragging() const { return _isClicked; }
    AllyRopeHead* ActiveHead() const;

private:
    engine::Routine CheckInput();
    void Step();
    // The ally head under this frame's press, when a drag may start on it.
    AllyRopeHead* PressedHead();
    // Ends the drag in this frame: the head is let go, or goes on to hook the leader close by.
    void Release();
    void OnStartLevel();
    void OnFinishLevel();

    engine::RaycastHit _ropeHeadHit;
    engine::RoutineHandle _routine;
    engine::Ref<AllyRopeHead> _activeAllyRope;
    bool _isClicked = false;
    bool _levelStarted = false;
    framework::Find<framework::StartMenu> _startMenu;
    framework::Find<AllyFirstCharacter> _allyLeader;
};

}  // namespace haul::game
