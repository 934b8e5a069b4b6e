#pragma once
// Install-attribution SDK stand-in: configured with an app token, an environment and a log level, started once.

#include <string>

namespace haul::sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
};

class AttributionSdk {
public:
    // The name the SDK's host object must carry in the scene.
    static constexpr const char* kHostObjectName = "AttributionHost";
    static void Start(const AttributionConfig& config);
    static bool IsStarted();
    static void Reset();
};

}  // namespace haul::sdk
