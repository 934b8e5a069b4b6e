#pragma once
// The pieces of a level around the crowds: multiplier gates on the leaders' paths, the two-winged battle gate
// and the objects that vanish when the battle begins.

#include <limits>
#include <string>
#include <vector>

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/resources/strings.h"

namespace haul::game {

// Whether a gate of this kind takes followers away (subtracting and dividing gates) rather than giving them.
inline bool Hurts(MultiplierType type) {
    return type == MultiplierType::Subtract || type == MultiplierType::Divide;
}

// A gate that multiplies, adds to, subtracts from or divides the crowd of the first leader that touches it (the leader
// does the arithmetic), then shrinks away.
class Multiplier : public framework::InjectedMono {
    HAUL_COMPONENT(Multiplier, framework::InjectedMono);

public:
    int Value = 1;
    MultiplierType Type = MultiplierType::Multiply;

    // Switches the trigger off at once, shrinks the gate to nothing over 2 s, then deactivates it; the other
    // gates of its pair (a GatePair above it), if any, close.
    void Disable();
    // Shuts the gate without giving anything: the trigger off, greyed out (its GateLook) and lowered. A closed
    // gate stays closed for the rest of the level.
    void Close();
    bool IsClosed() const { return _closed; }
    // What is wrong with the gate's authored values, one line each (a dividing gate needs 2 or more).
    std::vector<std::string> Problems() const;
    // A leader has passed it (Disable was called).
    bool IsUsed() const { return _used; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("Value", &Multiplier::Value)
            .Limit(-std::numeric_limits<double>::infinity(), kMaxFollowers)
            .Field("Type", &Multiplier::Type);
    }

private:
    framework::Get<engine::Collider> _collider;
    bool _closed = false;
    bool _used = false;
};

// The label of a gate of `type` and `value` in the player's strings: "x{n}", "+{n}", "−{n}" or "÷{n}" with
// the value (a subtracting gate's value is the amount it takes, a dividing gate's what it divides by).
std::string GateLabelText(const engine::Strings& strings, MultiplierType type, int value);

// The battle gate: slides its wings apart along world x when the battle begins, once.
class GateHandler : public framework::InjectedMono {
    HAUL_COMPONENT(GateHandler, framework::InjectedMono);

public:
    void OnSyncStart() override;
    void OnOpenGate(game::OnOpenGate data);
    bool IsOpen() const { return _IsOpen; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("_lGate", &GateHandler::_lGate)
            .Field("_rGate", &GateHandler::_rGate)
            .Field("_distance", &GateHandler::_distance)
            .Field("_time", &GateHandler::_time);
    }

private:
    engine::Ref<engine::Transform> _lGate;
    engine::Ref<engine::Transform> _rGate;
    float _distance = 3;
    float _time = 1;
    bool _IsOpen = false;
};

// Marks an object to be deactivated when the battle begins.
class DisableOnBattle : public framework::InjectedMono {
    HAUL_COMPONENT(DisableOnBattle, framework::InjectedMono);

public:
    void OnSyncStart() override;

private:
    void OnDisableObjects();
};

}  // namespace haul::game
