#include "platform/engine/files/prefs_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/engine/core/log.h"

namespace haul::engine {

PrefsWriter::PrefsWriter(std::filesystem::path file, Log* log, WorkMode mode, FrameLoopJobs* loop)
    : _file(std::move(file)),
      _log(log),
      _job(mode, loop, std::chrono::milliseconds(0), [this] { WritePending(); }) {
    _job.Start();
}

void PrefsWriter::Submit(std::string image) {
    {
        std::lock_guard lock(_lock);
        _pending = std::move(image);
        _lastWritten = false;
    }
    _job.Wake();
}

bool PrefsWriter::Flush() {
    _job.Flush();
    std::lock_guard lock(_lock);
    return _lastWritten;
}

void PrefsWriter::KeepAsideBeforeFirstWrite() {
    std::lock_guard lock(_lock);
    _keepAside = true;
}

void PrefsWriter::SetHook(AtomicWriteHook hook) {
    std::lock_guard lock(_lock);
    _hook = std::move(hook);
}

std::filesystem::path PrefsWriter::CorruptCopyPath(const std::filesystem::path& file, int n) {
    std::filesystem::path aside = file;
    aside += n <= 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
    return aside;
}

std::filesystem::path PrefsWriter::FirstFreeCorruptCopyPath(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = CorruptCopyPath(file, n);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
    }
}

bool PrefsWriter::MoveAside(std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(_file, ec))) return true;
    const std::filesystem::path aside = FirstFreeCorruptCopyPath(_file);
    if (std::rename(_file.c_str(), aside.c_str()) != 0) {
        error = "cannot keep the unreadable file aside as " + aside.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void PrefsWriter::WritePending() {
    std::optional<std::string> image;
    bool keepAside;
    AtomicWriteHook hook;
    {
        std::lock_guard lock(_lock);
        image.swap(_pending);
        keepAside = _keepAside;
        hook = _hook;
    }
    if (!image) return;
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    bool ok = !keepAside || MoveAside(error);
    if (ok && keepAside) {
        std::lock_guard lock(_lock);
        _keepAside = false;
    }
    ok = ok && AtomicWriteFile(_file, *image, &error, hook);
    {
        std::lock_guard lock(_lock);
        // Written unless a newer image came in the meantime.
        if (ok && !_pending) _lastWritten = true;
    }
    if (!ok) {
        if (!_failing.exchange(true))
            PostTo(_log, LogLevel::Error,
                   "cannot save player prefs: " + error +
                       "; progress is not saved until a write succeeds (tried again at "
                       "the next change)");
    } else if (_failing.exchange(false)) {
        PostTo(_log, LogLevel::Info, "player prefs are saved again: " + _file.string());
    }
}

}  // namespace haul::engine
