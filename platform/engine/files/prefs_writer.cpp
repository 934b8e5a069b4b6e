/*
 * Passes images of the file to a background job through a single pending slot. Submit fills the
 * slot and wakes the job; WritePending empties it, moves an unreadable file aside if that was
 * asked for, and replaces the file. The lock covers only the exchange of the shared fields and is
 * released during the disk work, so a slow write does not hold it against Submit.
 */
#include "platform/engine/files/prefs_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/engine/core/log.h"

namespace haul::engine {

PrefsWriter::PrefsWriter(std::shared_ptr<HeldDirectory> directory, std::string name, Log* log, WorkMode mode,
                         FrameLoopJobs* loop)
    : _directory(std::move(directory)),
      _name(std::move(name)),
      _log(log),
      _job(mode, loop, std::chrono::milliseconds(0), [this] { WritePending(); }) {}

void PrefsWriter::Submit(std::string image) {
    {
        std::lock_guard lock(_lock);
        _pending = std::move(image);
        _lastWritten = false;
    }
    // The job (in a build with threads, its thread) starts with the first image: a run that changes no pref
    // never starts one.
    _job.Start();
    _job.Wake();
}

bool PrefsWriter::Flush() {
    _job.Flush();
    // After a failed write the slot is empty but _lastWritten is still false, so further calls
    // keep returning false until a later image is written.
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

std::string PrefsWriter::CorruptCopyName(const std::string& name, int n) {
    return name + (n <= 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n));
}

namespace {

// Whether the held directory has anything (a link too) under `name`.
bool Present(const HeldDirectory& directory, const std::string& name) {
    struct stat info {};
    // Following links would make a link to nothing look absent, and its name would then be taken
    // as free.
    return ::fstatat(directory.Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

std::string PrefsWriter::FirstFreeCorruptCopyName() const {
    for (int n = 1;; ++n) {
        std::string candidate = CorruptCopyName(_name, n);
        if (!Present(*_directory, candidate)) return candidate;
    }
}

bool PrefsWriter::MoveAside(std::string& error) {
    // With no file there is nothing to keep, which counts as success.
    if (!Present(*_directory, _name)) return true;
    const std::string aside = FirstFreeCorruptCopyName();
    const int fd = _directory->Descriptor();
    if (::renameat(fd, _name.c_str(), fd, aside.c_str()) != 0) {
        error = "cannot keep the unreadable file aside as " + _directory->Shown(aside).string() + ": " +
                std::strerror(errno);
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
        // The swap empties the slot, and an image whose write fails is not put back.
        image.swap(_pending);
        keepAside = _keepAside;
        hook = _hook;
    }
    if (!image) return;
    std::string error;
    bool ok = _directory->IsOpen();
    if (!ok) error = _directory->Problem();
    ok = ok && (!keepAside || MoveAside(error));
    if (ok && keepAside) {
        std::lock_guard lock(_lock);
        // Cleared once the move is done, even if the write below fails, so that a later write does
        // not move aside a file the game itself wrote.
        _keepAside = false;
    }
    ok = ok &&
         AtomicWriteFileAt(_directory->Descriptor(), _name, *image, _directory->Shown(_name), &error, hook);
    {
        std::lock_guard lock(_lock);
        // Written unless a newer image came in the meantime.
        if (ok && !_pending) _lastWritten = true;
    }
    if (!ok) {
        // The exchange returns the previous state, so three failures in a row post one message.
        if (!_failing.exchange(true))
            PostTo(_log, LogLevel::Error,
                   "cannot save player prefs: " + error +
                       "; progress is not saved until a write succeeds (tried again at "
                       "the next change)");
    } else if (_failing.exchange(false)) {
        PostTo(_log, LogLevel::Info, "player prefs are saved again: " + _directory->Shown(_name).string());
    }
}

}  // namespace haul::engine
