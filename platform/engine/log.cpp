/*
 * Sends log entries to stderr and to the registered sinks, and puts exceptions into words. Write
 * does the delivery at once, on the calling thread, using process-wide state that has no lock.
 * Post is the way in for other threads: it only queues under a mutex, and DeliverPosted later
 * feeds the queue through Write. LogCapture is an ordinary sink that stores what it receives.
 */
#include "platform/engine/log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace haul::engine {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel stderrMinimum = LogLevel::Warning;
    // Borrowed, and read anew at each Write, so the counter must outlive its registration. While
    // it is null, entries are stamped with frame 0.
    const uint64_t* frame = nullptr;
    std::string program;
};

// Built on first use, so logging also works from the static initialisers of other source files.
LogState& State() {
    static LogState state;
    return state;
}

struct PostedEntries {
    std::mutex lock;
    std::vector<std::pair<LogLevel, std::string>> entries;
};
PostedEntries& Posted() {
    static PostedEntries posted;
    return posted;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogEntry entry{level, std::string(text), s.frame ? *s.frame : 0};
    // Relies on LogLevel being declared in rising severity. The threshold concerns stderr alone;
    // sinks receive entries of every level.
    if (s.stderrEnabled && level >= s.stderrMinimum) {
        const std::string prefix = s.program.empty() ? std::string() : s.program + ": ";
        std::fprintf(stderr, "%s%s: %s\n", prefix.c_str(), std::string(LogLevelName(level)).c_str(),
                     entry.text.c_str());
    }
    // A sink may add or remove sinks; deliver over a copy of the list.
    auto sinks = s.sinks;
    // A sink removed during this loop still gets the current entry, and one added meanwhile starts
    // with the next.
    for (auto& [id, sink] : sinks)
        sink(entry);
}

// Copies the text, so the caller's buffer need not last. No frame is recorded here: the entry gets
// the stamp of the frame in which it is delivered.
void Log::Post(LogLevel level, std::string_view text) {
    PostedEntries& posted = Posted();
    std::lock_guard lock(posted.lock);
    posted.entries.emplace_back(level, std::string(text));
}

void Log::DeliverPosted() {
    std::vector<std::pair<LogLevel, std::string>> entries;
    {
        PostedEntries& posted = Posted();
        std::lock_guard lock(posted.lock);
        if (posted.entries.empty()) return;
        // The queue is emptied under the lock but written after its release. A sink that calls
        // Post would otherwise lock a mutex its own thread already holds; as it is, its entry
        // waits for the next call.
        entries.swap(posted.entries);
    }
    for (const auto& [level, text] : entries)
        Write(level, text);
}

void Log::CurrentException(std::string_view context) {
    std::string text(context);
    if (!text.empty()) text += ": ";
    text += DescribeCurrentException();
    Error(text);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up and are not reused, so removing an id a second time cannot hit a newer sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStderrLevel(LogLevel minimum) {
    State().stderrMinimum = minimum;
}
void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
void Log::SetProgramName(std::string_view name) {
    State().program = name;
}
void Log::SetFrameSource(const uint64_t* frameCounter) {
    State().frame = frameCounter;
}

std::string Demangle(const char* mangledName) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the std::free deleter. When it fails,
    // the name is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangledName);
}

std::string DescribeException(const std::exception_ptr& error) {
    // Must come first, since rethrowing a null exception_ptr is undefined. The rethrow below makes
    // the stored exception the current one, which DescribeCurrentException needs.
    if (!error) return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return DescribeCurrentException();
    }
}

std::string DescribeCurrentException() {
    // Asking the C++ runtime for the type also names exceptions outside std::exception: `throw 42`
    // is described as "int".
    const std::type_info* type = abi::__cxa_current_exception_type();
    std::string typeName = type ? Demangle(type->name()) : std::string("unknown exception");
    try {
        // Rethrows only to reach what(). With no exception being handled, a bare throw ends the
        // program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        return typeName + ": " + e.what();
    } catch (...) {
        return typeName;
    }
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay where it is until the destructor removes the
    // sink.
    _sink = Log::AddSink([this](const LogEntry& entry) { _entries.push_back(entry); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sink);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : _entries)
        if (e.level == level) out.push_back(e.text);
    return out;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : _entries)
        n += e.level == level;
    return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& e : _entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace haul::engine
