#pragma once
// Analytics stand-in: progression events (status and up to one progression text) and design events.

#include <string>

namespace haul::sdk {

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class AnalyticsSdk {
public:
    static void Initialize();
    static bool IsInitialized();
    static void AddProgressionEvent(ProgressionStatus status, const std::string& progression01);
    static void AddDesignEvent(const std::string& eventId);
    static void Reset();
};

}  // namespace haul::sdk
