/*
 * Opens a directory, making it if needed, and keeps the descriptor until the object dies; TakeLock
 * then tries once for an exclusive lock on a file inside it. An open that fails leaves its reason
 * in _problem instead of throwing, and TakeLock without a descriptor answers Unavailable.
 */
#include "platform/engine/files/held_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace haul::engine {

HeldDirectory::HeldDirectory(std::filesystem::path path) : _path(std::move(path)) {
    std::error_code ec;
    std::filesystem::create_directories(_path, ec);  // a failure shows when it is opened
    _fd = ::open(_path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (_fd >= 0) return;
    _problem = errno == ENOTDIR || errno == EEXIST
                   ? _path.string() + " is not a directory"
                   : "cannot open the directory " + _path.string() + ": " + std::strerror(errno);
}

HeldDirectory::~HeldDirectory() {
    if (_lockFd >= 0) ::close(_lockFd);  // frees the lock
    if (_fd >= 0) ::close(_fd);
}

HeldDirectory::Lock HeldDirectory::TakeLock() {
    if (_lockTried) return _lock;
    _lockTried = true;
    if (_fd < 0) return _lock;
    _lockFd =
        ::openat(_fd, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (_lockFd < 0) return _lock;
    struct stat info {};
    if (::fstat(_lockFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(_lockFd);
        _lockFd = -1;
        return _lock;
    }
    if (::flock(_lockFd, LOCK_EX | LOCK_NB) == 0) {
        _lock = Lock::Held;
    } else {
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK; any other failure
        // leaves the Unavailable that _lock starts with.
        if (errno == EWOULDBLOCK) _lock = Lock::HeldElsewhere;
        ::close(_lockFd);
        _lockFd = -1;
    }
    return _lock;
}

}  // namespace haul::engine
