#pragma once
// Enumerations and signals shared by the game's subsystems.

#include "framework/signals/signal_bus.h"

namespace haul::game {

// Side of a rope, leader, crowd or registry record.
enum class StateType { Enemy = 0, Ally = 1 };
// State of a rope controller.
enum class RopeState { Wait = 0, Reset = 1, Move = 2, Pull = 3, Attached = 4 };
// Kind of a multiplier gate. Divide leaves ⌊followers ÷ Value⌋ followers (Value 2 or more).
enum class MultiplierType { Multiply = 0, Add = 1, Subtract = 2, Divide = 3 };
// Camera station.
enum class CameraPositionId { Initial = 0, Start = 1, Battle = 2 };

// The most followers one crowd holds, whatever its content asks (a start count, gates): past it no more are
// made, so that no frame of a level grows without bound.
constexpr int kMaxFollowers = 10000;

// The layer of the field's solid obstacles (posts, walls, rails): the ropes lie around them, the leaders walk
// round them.
inline constexpr const char* kObstacleLayer = "Obstacle";

// Move the camera to a station.
struct OnSetCameraPosition : framework::ISignal {
    static constexpr std::string_view Name = "OnSetCameraPosition";
    CameraPositionId PositionID = CameraPositionId::Initial;
    OnSetCameraPosition() = default;
    explicit OnSetCameraPosition(CameraPositionId id) : PositionID(id) {}
    template <class F>
    void Fields(F&& field) const {
        field("PositionID", PositionID);
    }
};

// Open the battle gates.
struct OnOpenGate : framework::ISignal {
    static constexpr std::string_view Name = "OnOpenGate";
};

// Deactivate the objects marked to vanish for the battle.
struct OnDisableObjects : framework::ISignal {
    static constexpr std::string_view Name = "OnDisableObjects";
};

}  // namespace haul::game
