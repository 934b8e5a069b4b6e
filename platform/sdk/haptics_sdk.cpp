/*
 * Records each tick first, then runs the host's player if one is plugged in.
 */
#include "platform/sdk/haptics_sdk.h"

#include <utility>

#include "platform/sdk/sdk_recorder.h"

namespace haul::sdk {
namespace {
std::function<void()>& Player() {
    static std::function<void()> player;
    return player;
}
}  // namespace

void HapticsSdk::LightImpact() {
    SdkRecorder::Record("haptics", "LightImpact", nlohmann::ordered_json::object());
    // Calling an empty std::function throws, so the player is tested first.
    if (Player()) Player()();
}

void HapticsSdk::SetPlayer(std::function<void()> player) {
    Player() = std::move(player);
}

}  // namespace haul::sdk
