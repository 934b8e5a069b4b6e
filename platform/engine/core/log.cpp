/*
 * Stamps each text with the current frame, echoes it to stderr when its level is high enough, then
 * hands the entry to the captures and last to the sinks. Posted texts wait in a locked queue until
 * DeliverPosted sends them down that same path. A log and its captures hold raw pointers to each
 * other, and whichever is destroyed first unhooks itself from the other. The exception helpers
 * turn what is being handled into text for error entries.
 */
#include "platform/engine/core/log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace haul::engine {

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

// A capture may outlive the log; clearing its pointer keeps a later Detach from reaching into a
// destroyed one.
Log::~Log() {
    for (LogCapture* capture : _captures)
        capture->_log = nullptr;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogEntry entry{level, std::string(text), _frame ? *_frame : 0};
    if (_stderrEnabled && level >= _stderrMinimum) {
        const std::string prefix = _program.empty() ? std::string() : _program + ": ";
        std::fprintf(stderr, "%s%s: %s\n", prefix.c_str(), std::string(LogLevelName(level)).c_str(),
                     entry.text.c_str());
    }
    // Captures take their copy before the sinks run, so the entry is kept even if a sink throws.
    for (LogCapture* capture : _captures)
        capture->_entries.push_back(entry);
    // A sink may add or remove sinks; deliver over a copy of the list.
    auto sinks = _sinks;
    for (auto& [id, sink] : sinks)
        sink(entry);
}

void Log::Post(LogLevel level, std::string_view text) {
    std::lock_guard lock(_postedLock);
    _posted.emplace_back(level, std::string(text));
}

void Log::DeliverPosted() {
    std::vector<std::pair<LogLevel, std::string>> entries;
    {
        // The lock covers just the swap: a sink that calls Post during delivery would otherwise
        // lock the same mutex twice. What it posts waits for the next call.
        std::lock_guard lock(_postedLock);
        if (_posted.empty()) return;
        entries.swap(_posted);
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
    int id = _nextId++;
    _sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(_sinks, [id](const auto& entry) { return entry.first == id; });
}

void WriteTo(Log* log, LogLevel level, std::string_view text) {
    if (log) {
        log->Write(level, text);
        return;
    }
    Log standalone;
    standalone.Write(level, text);
}

void PostTo(Log* log, LogLevel level, std::string_view text) {
    if (log) {
        log->Post(level, text);
        return;
    }
    Log standalone;
    standalone.Write(level, text);
}

std::string Demangle(const char* mangledName) {
    int status = 0;
    // The demangler allocates with malloc, so the result must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangledName);
}

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return DescribeCurrentException();
    }
}

std::string DescribeCurrentException() {
    // A catch (...) block does not tell the type, so the C++ runtime is asked for it.
    const std::type_info* type = abi::__cxa_current_exception_type();
    std::string typeName = type ? Demangle(type->name()) : std::string("unknown exception");
    try {
        // Rethrows the exception being handled to reach its what(); with none being handled, this
        // would end the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        return typeName + ": " + e.what();
    } catch (...) {
        return typeName;
    }
}

void LogCapture::Attach(Log& log) {
    // Leaving the old log first also keeps a second Attach to the same log from listing this
    // capture twice.
    Detach();
    _log = &log;
    log._captures.push_back(this);
}

void LogCapture::Detach() {
    if (_log) std::erase(_log->_captures, this);
    _log = nullptr;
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
