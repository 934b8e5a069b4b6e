#pragma once
// Haptics stand-in: one light-impact tick. Every tick is recorded ("haptics", "LightImpact"); where the
// machine can actually buzz (a window build with a rumble-capable device), the host plugs in a player that
// does it, so this library needs no device code of its own.

#include <functional>

namespace haul::sdk {

class HapticsSdk {
public:
    static void LightImpact();
    // Called on every tick after it is recorded; empty (the default) records only.
    static void SetPlayer(std::function<void()> player);
};

}  // namespace haul::sdk
