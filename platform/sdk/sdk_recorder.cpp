#include "platform/sdk/sdk_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace haul::sdk {
namespace {
struct RecorderState {
    std::vector<SdkCall> calls;
    std::function<void(const std::string&)> sink;
    size_t kept = SdkRecorder::kDefaultKeptCalls;
    size_t dropped = 0;
    std::shared_ptr<engine::HeldDirectory> dir;
    unsigned writesSinceCheck = 0;
};

constexpr const char* kLogName = "sdk-calls.jsonl";
constexpr const char* kPreviousLogName = "sdk-calls.1.jsonl";

// Appends one line; the file is the data dir's own, so a link in its place is refused, not followed, and
// anything but a regular file (a FIFO that would block, a device) is left alone.
void AppendLine(const engine::HeldDirectory& dir, const std::string& line) {
    int fd = ::openat(dir.Descriptor(), kLogName,
                      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

// The call log is kept to about this size: past it, the current file becomes the one previous file.
constexpr std::uintmax_t kMaxLogBytes = 1u << 20;
RecorderState& State() {
    static RecorderState state;
    return state;
}
}  // namespace

void SdkRecorder::Record(const std::string& provider, const std::string& call, nlohmann::ordered_json args) {
    RecorderState& s = State();
    // Bytes that are not UTF-8 are replaced, never thrown over.
    auto line = [&] {
        return nlohmann::ordered_json{{"provider", provider}, {"call", call}, {"args", args}}.dump(
            -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    if (s.sink) {
        s.sink(line());
    } else if (s.dir && s.dir->IsOpen() && !s.dir->IsReadOnly()) {
        const int fd = s.dir->Descriptor();
        if (++s.writesSinceCheck >= 64) {
            s.writesSinceCheck = 0;
            struct stat info {};
            if (::fstatat(fd, kLogName, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::uintmax_t>(info.st_size) > kMaxLogBytes)
                ::renameat(fd, kLogName, fd, kPreviousLogName);
        }
        AppendLine(*s.dir, line() + "\n");
    }
    if (s.calls.size() < s.kept)
        s.calls.push_back(SdkCall{provider, call, std::move(args)});
    else
        ++s.dropped;
}

size_t SdkRecorder::DroppedCalls() {
    return State().dropped;
}

// Lowering the limit does not trim calls already stored.
void SdkRecorder::SetKeptCalls(size_t count) {
    State().kept = count;
}

const std::vector<SdkCall>& SdkRecorder::Calls() {
    return State().calls;
}
void SdkRecorder::ClearCalls() {
    State().calls.clear();
    State().dropped = 0;
}
void SdkRecorder::SetDataDirectory(std::shared_ptr<engine::HeldDirectory> dir) {
    State().dir = std::move(dir);
}
void SdkRecorder::SetDataDir(const std::filesystem::path& dir) {
    SetDataDirectory(dir.empty() ? nullptr : std::make_shared<engine::HeldDirectory>(dir));
}
void SdkRecorder::SetLineSink(std::function<void(const std::string& line)> sink) {
    State().sink = std::move(sink);
}

// The kept limit, data dir and sink stay as they were set.
void SdkRecorder::ResetAll() {
    ClearCalls();
    AnalyticsSdk::Reset();
    SocialSdk::Reset();
    AttributionSdk::Reset();
}

}  // namespace haul::sdk
