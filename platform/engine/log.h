#pragma once
// Engine log: info, warning and error entries, delivered to every registered sink. Process-wide, like the
// engine's console; the frame stamp comes from whatever frame counter the running engine registered.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace haul::engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
    uint64_t frame;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // From any thread: the entry waits until the engine's thread delivers it (DeliverPosted, which the frame
    // loop calls), since sinks run on that thread only.
    static void Post(LogLevel level, std::string_view text);
    // Delivers the posted entries, in the order they were posted. Call on the engine's thread.
    static void DeliverPosted();

    // Logs the exception that is being handled (call from inside a catch block) as an error:
    // "<context>: <exception type>: <what()>".
    static void CurrentException(std::string_view context);

    // Returns an id to pass to RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Echo to stderr (on by default for warnings and errors; tests switch it off).
    static void SetStderrLevel(LogLevel minimum);
    static void SetStderrEnabled(bool enabled);
    // Stderr lines read "<program>: <level>: <text>", like the program's other messages; without a
    // program name, "<level>: <text>".
    static void SetProgramName(std::string_view name);

    // The frame stamp of new entries.
    static void SetFrameSource(const uint64_t* frameCounter);
};

// "<demangled type>: <what>" of the exception being handled; usable outside of catch blocks only for a stored
// exception_ptr.
std::string DescribeCurrentException();
std::string DescribeException(const std::exception_ptr& error);
std::string Demangle(const char* mangledName);

// Collects entries while alive; for tests and for the run report.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    std::vector<std::string> Texts(LogLevel level) const;
    size_t Count(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear() { _entries.clear(); }

private:
    int _sink;
    std::vector<LogEntry> _entries;
};

}  // namespace haul::engine
