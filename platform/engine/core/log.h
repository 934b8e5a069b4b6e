#pragma once
// Logs: info, warning and error entries, delivered to every sink and capture of the log. Each engine owns one
// (stamped with its frame count), so two engines never mix their messages.

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace haul::engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
    uint64_t frame;
};

class LogCapture;

// One log: an engine's (every component writes to its engine's), or one of its own for code that runs without
// an engine. With no sink it still echoes to stderr, so nothing is lost unseen.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);
    // From any thread: the entry waits until the engine's thread delivers it (DeliverPosted, which the frame
    // loop calls), since sinks run on that thread only.
    void Post(LogLevel level, std::string_view text);
    // Delivers the posted entries, in the order they were posted. Call on the engine's thread.
    void DeliverPosted();

    // Logs the exception that is being handled (call from inside a catch block) as an error:
    // "<context>: <exception type>: <what()>".
    void CurrentException(std::string_view context);

    // Returns an id to pass to RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    // Echo to stderr (on by default for warnings and errors; tests switch it off).
    void SetStderrLevel(LogLevel minimum) { _stderrMinimum = minimum; }
    void SetStderrEnabled(bool enabled) { _stderrEnabled = enabled; }
    // Stderr lines read "<program>: <level>: <text>", like the program's other messages; without a
    // program name, "<level>: <text>".
    void SetProgramName(std::string_view name) { _program = name; }

    // The frame stamp of new entries.
    void SetFrameSource(const uint64_t* frameCounter) { _frame = frameCounter; }

private:
    friend class LogCapture;
    std::vector<std::pair<int, Sink>> _sinks;
    std::vector<LogCapture*> _captures;
    int _nextId = 1;
    bool _stderrEnabled = true;
    LogLevel _stderrMinimum = LogLevel::Warning;
    const uint64_t* _frame = nullptr;
    std::string _program;
    std::mutex _postedLock;  // the one part other threads touch
    std::vector<std::pair<LogLevel, std::string>> _posted;
};

// Writes to `log`, or, for code that may run without one, to stderr.
void WriteTo(Log* log, LogLevel level, std::string_view text);
// Posts to `log` (from any thread), or, without one, writes to stderr at once.
void PostTo(Log* log, LogLevel level, std::string_view text);

// "<demangled type>: <what>" of the exception being handled; usable outside of catch blocks only for a stored
// exception_ptr.
std::string DescribeCurrentException();
std::string DescribeException(const std::exception_ptr& error);
std::string Demangle(const char* mangledName);

// Collects the entries of one log while both are alive; for tests and for the run report.
class LogCapture {
public:
    LogCapture() = default;
    explicit LogCapture(Log& log) { Attach(log); }
    ~LogCapture() { Detach(); }
    // Collects from `log` from now on (and no longer from the one before).
    void Attach(Log& log);
    void Detach();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    std::vector<std::string> Texts(LogLevel level) const;
    size_t Count(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear() { _entries.clear(); }

private:
    friend class Log;
    Log* _log = nullptr;
    std::vector<LogEntry> _entries;
};

}  // namespace haul::engine
