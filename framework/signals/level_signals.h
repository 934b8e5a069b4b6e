#pragma once
// The signals of a level's course that the flow's screens and the services both hear: its start (the tap on
// the start screen) and its end (the battle is decided).

#include <cstdint>

#include "framework/signals/signal_bus.h"

namespace haul::framework {

// The player tapped the start screen: the level is played from now on.
struct OnStartLevel : ISignal {
    static constexpr std::string_view Name = "OnStartLevel";
};

// The final battle is decided.
struct FinishSignal : ISignal {
    static constexpr std::string_view Name = "FinishSignal";
    bool IsWin = false;
    int32_t AmountOfPoints = 0;
    bool ShowPoints = false;

    FinishSignal() = default;
    FinishSignal(bool isWin, int32_t amountOfPoints, bool showPoints)
        : IsWin(isWin), AmountOfPoints(amountOfPoints), ShowPoints(showPoints) {}
    template <class F>
    void Fields(F&& field) const {
        field("IsWin", IsWin);
        field("AmountOfPoints", AmountOfPoints);
        field("ShowPoints", ShowPoints);
    }
};

}  // namespace haul::framework
