#pragma once
// A directory opened once and held by its descriptor: its files are reached from the descriptor (openat,
// renameat), so a directory swapped in under the same name later, or a link put in its place, changes
// nothing for the holder. The data dir is one, and it carries the lock that makes one copy of the game its
// only writer: "<dir>/haul.lock", held with flock for the life of the holder (the kernel frees it when the
// process ends, however it ends).

#include <filesystem>
#include <string>

namespace haul::engine {

class HeldDirectory {
public:
    // Opens `path`, making it (and its parents) when it is missing. Without a descriptor (IsOpen() false,
    // Problem() says why) every file of it fails to read and write.
    explicit HeldDirectory(std::filesystem::path path);
    ~HeldDirectory();
    HeldDirectory(const HeldDirectory&) = delete;
    HeldDirectory& operator=(const HeldDirectory&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    int Descriptor() const { return _fd; }
    const std::filesystem::path& Path() const { return _path; }
    // Why the directory could not be opened; empty when it is open.
    const std::string& Problem() const { return _problem; }
    // The name of one of its files, for messages.
    std::filesystem::path Shown(const std::string& name) const { return _path / name; }

    static constexpr const char* kLockName = "haul.lock";
    enum class Lock {
        Held,           // this holder is the directory's writer
        HeldElsewhere,  // another process holds the lock: read, never write
        Unavailable,    // no lock could be taken (no directory, or no file locks here): write as before
    };
    // Takes the lock (once; later calls say how the first went).
    Lock TakeLock();
    // Another process is the directory's writer.
    bool IsReadOnly() const { return _lock == Lock::HeldElsewhere; }

private:
    std::filesystem::path _path;
    std::string _problem;
    int _fd = -1;
    int _lockFd = -1;
    bool _lockTried = false;
    Lock _lock = Lock::Unavailable;
};

}  // namespace haul::engine
