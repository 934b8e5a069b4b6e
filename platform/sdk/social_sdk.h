#pragma once
// Social SDK stand-in: initialization, the activate-app event and app events with a value to sum and
// parameters.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace haul::sdk {

class SocialSdk {
public:
    static bool IsInitialized();
    static void Init();
    static void ActivateApp();
    // `parameters`: a JSON object of name -> value.
    static void LogAppEvent(const std::string& name, float valueToSum,
                            const nlohmann::ordered_json& parameters);
    static void Reset();
};

}  // namespace haul::sdk
