#pragma once
// The rope drag input: from the level's start to its result, a press on the ally rope head starts a drag, the
// hold moves the head, the release lets it go. A press on a UI element that takes raycasts starts nothing.

#include "framework/di/injected_mono.h"
#include "platform/engine/physics/physics_world.h"

namespace haul::game {

class AllyRopeHead;

class InputSystem : public framework::InjectedMono {
    HAUL_COMPONENT(InputSystem, framework::InjectedMono);

public:
    static constexpr float kCastRadius = 1.0f;
    static constexpr float kCastDistance = 100.0f;
    static constexpr const char* kRopeHeadLayer = "RopeHead";

    void OnSyncStart() override;
    // Casts a sphere along the pointer's ray against the layer "RopeHead" and keeps the hit.
    bool HitRopeHead();
    bool IsDragging() const { return _isClicked; }
    AllyRopeHead* ActiveHead() const;

private:
    engine::Routine CheckInput();
    void OnStartLevel();
    void OnFinishLevel();

    engine::RaycastHit _ropeHeadHit;
    engine::RoutineHandle _routine;
    engine::Ref<AllyRopeHead> _activeAllyRope;
    bool _isClicked = false;
};

}  // namespace haul::game
