#include "platform/sdk/sdk_recorder.h"

#include <fstream>

#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace haul::sdk {
namespace {
struct RecorderState {
    std::vector<SdkCall> calls;
    std::filesystem::path dir;
};
RecorderState& State() {
    static RecorderState state;
    return state;
}
}  // namespace

void SdkRecorder::Record(const std::string& provider, const std::string& call, nlohmann::ordered_json args) {
    RecorderState& s = State();
    if (!s.dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(s.dir, ec);
        std::ofstream out(s.dir / "sdk-calls.jsonl", std::ios::app);
        out << nlohmann::ordered_json{{"provider", provider}, {"call", call}, {"args", args}}.dump() << "\n";
    }
    s.calls.push_back(SdkCall{provider, call, std::move(args)});
}

const std::vector<SdkCall>& SdkRecorder::Calls() { return State().calls; }
void SdkRecorder::ClearCalls() { State().calls.clear(); }
void SdkRecorder::SetDataDir(const std::filesystem::path& dir) { State().dir = dir; }

void SdkRecorder::ResetAll() {
    ClearCalls();
    AnalyticsSdk::Reset();
    SocialSdk::Reset();
    AttributionSdk::Reset();
}

}  // namespace haul::sdk
