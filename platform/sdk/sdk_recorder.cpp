#include "platform/sdk/sdk_recorder.h"

#include <fstream>

#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace haul::sdk {
namespace {
struct RecorderState {
    std::vector<SdkCall> calls;
    std::function<void(const std::string&)> sink;
    std::filesystem::path dir;
    unsigned writesSinceCheck = 0;
};

// The call log is kept to about this size: past it, the current file becomes the one previous file.
constexpr std::uintmax_t kMaxLogBytes = 1u << 20;
RecorderState& State() {
    static RecorderState state;
    return state;
}
}  // namespace

void SdkRecorder::Record(const std::string& provider, const std::string& call, nlohmann::ordered_json args) {
    RecorderState& s = State();
    auto line = [&] {
        return nlohmann::ordered_json{{"provider", provider}, {"call", call}, {"args", args}}.dump();
    };
    if (s.sink) {
        s.sink(line());
    } else if (!s.dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(s.dir, ec);
        const std::filesystem::path file = s.dir / "sdk-calls.jsonl";
        if (++s.writesSinceCheck >= 64) {
            s.writesSinceCheck = 0;
            if (std::filesystem::file_size(file, ec) > kMaxLogBytes && !ec)
                std::filesystem::rename(file, s.dir / "sdk-calls.1.jsonl", ec);
        }
        std::ofstream out(file, std::ios::app);
        out << line() << "\n";
    }
    s.calls.push_back(SdkCall{provider, call, std::move(args)});
}

const std::vector<SdkCall>& SdkRecorder::Calls() {
    return State().calls;
}
void SdkRecorder::ClearCalls() {
    State().calls.clear();
}
void SdkRecorder::SetDataDir(const std::filesystem::path& dir) {
    State().dir = dir;
}
void SdkRecorder::SetLineSink(std::function<void(const std::string& line)> sink) {
    State().sink = std::move(sink);
}

void SdkRecorder::ResetAll() {
    ClearCalls();
    AnalyticsSdk::Reset();
    SocialSdk::Reset();
    AttributionSdk::Reset();
}

}  // namespace haul::sdk
