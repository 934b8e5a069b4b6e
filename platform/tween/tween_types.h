#pragma once
// Small value types shared by the tween runner, its handles and its callers.

#include <cstdint>

namespace haul::tween {

// How a tween with more than one loop starts each new loop: from its start again, or back the way it came.
enum class LoopType : uint8_t { Restart, Yoyo };

// A world axis, for tweens that change one component of a position.
enum class Axis : uint8_t { X, Y, Z };

// A look-at tween with a constraint turns only about that world axis (Y: the object stays upright and only
// changes its heading).
enum class AxisConstraint : uint8_t { None, X, Y, Z };

// What a runner has done since it was made; `storageGrowths` counts every time one of its pools had to grow
// (a warmed-up runner keeps it constant however many tweens start).
struct TweenStats {
    uint64_t started = 0;
    uint64_t completed = 0;  // reached their end or were completed by a call
    uint64_t killed = 0;     // stopped before their end, by a call or because their target was destroyed
    uint64_t storageGrowths = 0;
};

}  // namespace haul::tween
