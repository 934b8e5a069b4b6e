#pragma once
// The publishing SDKs (analytics, social, install attribution, haptics) are stand-ins that record what the game
// asks of them: every call goes to one in-process list (for run reports and tests; at most SetKeptCalls of them,
// the rest counted) and, as a JSON line, to the line sink when one is set (the browser's console, in a web
// build), else when a data dir is set to "<data dir>/sdk-calls.jsonl" (kept to about 1 MiB, with one previous
// file beside it; a link, a FIFO or a device planted there is not written to, and a data dir that another
// copy of the game holds gets nothing). Process-wide, like the SDKs they stand in for.

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/files/held_directory.h"

namespace haul::sdk {

struct SdkCall {
    std::string provider;  // "analytics", "social", "attribution", "haptics"
    std::string call;
    nlohmann::ordered_json args;
};

class SdkRecorder {
public:
    static void Record(const std::string& provider, const std::string& call, nlohmann::ordered_json args);
    static const std::vector<SdkCall>& Calls();
    // Calls recorded past the kept number since the last ClearCalls.
    static size_t DroppedCalls();
    static void ClearCalls();
    // How many calls the in-process list keeps; 0: none (a run without a report).
    static constexpr size_t kDefaultKeptCalls = 10000;
    static void SetKeptCalls(size_t count);
    // Where the JSON lines go: the held data dir (the engine's); none: nowhere.
    static void SetDataDirectory(std::shared_ptr<engine::HeldDirectory> dir);
    // The same for a directory of its own, opened here; empty: nowhere.
    static void SetDataDir(const std::filesystem::path& dir);
    // Takes every JSON line in place of the data dir's file; empty: back to the file.
    static void SetLineSink(std::function<void(const std::string& line)> sink);
    // Forgets every SDK's initialized state too (a fresh process, for tests).
    static void ResetAll();
};

}  // namespace haul::sdk
