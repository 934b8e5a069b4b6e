/*
 * Replaces files by writing a temporary beside them and renaming it into place, so the old content
 * stays under the name until the new is complete. AtomicWriteFileAt does the work relative to a
 * directory descriptor; AtomicWriteFile opens that directory for a path, and WriteUserFile first
 * follows links to the real target. A crash can leave a temporary behind, so its name carries the
 * process id, which TemporaryOwner reads back for RemoveStaleTemporariesAt to decide what may go.
 */
#include "platform/engine/files/file_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/engine/files/file_reader.h"

namespace haul::engine {

namespace {

// A nonzero errno is appended to the message, so a caller whose failure has no system cause clears
// errno first. The result is always false, so callers can return it directly.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
}

// The permission bits of the file `name` when it is a regular file, else those of a new file.
mode_t PermissionsFor(int directory, const std::string& name) {
    struct stat info {};
    if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return 0644;
}

// A directory of its own for a path's write.
struct OpenedDirectory {
    // The parent of a bare name such as report.txt is empty and stands for the current directory.
    explicit OpenedDirectory(const std::filesystem::path& path)
        : fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC)) {}
    ~OpenedDirectory() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

}  // namespace

std::string TemporaryPathFor(const std::string& filePath) {
    // One counter serves all files of the process; being atomic, it gives two threads different
    // numbers. In process 4242 the first call, for save.dat, gives save.dat.4242.0.tmp.
    static std::atomic<uint64_t> next{0};
    return filePath + "." + std::to_string(::getpid()) + "." + std::to_string(next.fetch_add(1)) + ".tmp";
}

std::optional<long> TemporaryOwner(std::string_view name, std::string_view fileName) {
    if (name.size() <= fileName.size() + 1 || name.substr(0, fileName.size()) != fileName ||
        name[fileName.size()] != '.' || !name.ends_with(".tmp"))
        return std::nullopt;
    // The 5 is the dot after the file name plus ".tmp". For save.dat.4242.7.tmp and save.dat, the
    // six characters from index 9 remain: 4242.7.
    std::string_view middle = name.substr(fileName.size() + 1, name.size() - fileName.size() - 5);
    const size_t dot = middle.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == middle.size()) return std::nullopt;
    long pid = 0;
    auto [end, ec] = std::from_chars(middle.data(), middle.data() + dot, pid);
    // The number must reach right up to the dot, and zero or a negative one is no owner: kill
    // would take it for a group of processes.
    if (ec != std::errc() || end != middle.data() + dot || pid <= 0) return std::nullopt;
    for (char c : middle.substr(dot + 1))
        if (c < '0' || c > '9') return std::nullopt;
    return pid;
}

void RemoveStaleTemporariesAt(int directory, const std::string& fileName) {
    // closedir also closes the descriptor it was given, so the caller's own is duplicated first.
    const int listed = ::dup(directory);
    if (listed < 0) return;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        std::optional<long> owner = TemporaryOwner(name, fileName);
        if (!owner || *owner == ::getpid()) continue;
        // Only a process that is gone: kill(pid, 0) fails with ESRCH then.
        if (::kill(static_cast<pid_t>(*owner), 0) != 0 && errno == ESRCH) stale.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlinkat(directory, name.c_str(), 0);
}

void RemoveStaleTemporaries(const std::filesystem::path& filePath) {
    OpenedDirectory dir(filePath.parent_path());
    if (dir.fd >= 0) RemoveStaleTemporariesAt(dir.fd, filePath.filename().string());
}

bool AtomicWriteFileAt(int directory, const std::string& name, std::string_view bytes,
                       const std::filesystem::path& shownAs, std::string* error,
                       const AtomicWriteHook& hook) {
    auto step = [&](AtomicWriteStep s) { return !hook || hook(s); };
    // Made in the same directory because a rename cannot cross file systems.
    const std::string temp = TemporaryPathFor(name);
    const std::string shownTemp = (shownAs.parent_path() / temp).string();
    errno = 0;
    if (directory < 0) {
        errno = EBADF;
        return Fail(error, "cannot create " + shownTemp + " (the directory could not be opened)");
    }
    // Only a file (or a link, which the rename replaces, never follows) is replaced: a FIFO, a device or a
    // directory under the name stays, and nothing is made beside it.
    if (struct stat info{}; ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                            !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        errno = 0;
        return Fail(error,
                    shownAs.string() + " " + NotRegularReason(info.st_mode) + ", so it is not replaced");
    }
    // Creation takes the umask's bits away from this mode: 0664 under umask 022 would come out as
    // 0644 without the fchmod below.
    const mode_t mode = PermissionsFor(directory, name);

    // Always a new file: a name planted beforehand (a link, a FIFO, a file of someone else's) makes this fail.
    int fd = ::openat(directory, temp.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return Fail(error, "cannot create " + shownTemp);
    ::fchmod(fd, mode);  // what the umask took away
    const char* data = bytes.data();
    size_t left = bytes.size();
    bool ok = step(AtomicWriteStep::WriteTemp);
    while (ok && left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // Removes the temporary, keeping the errno of the step that failed for the message.
    auto abandon = [&](bool open, const std::string& what) {
        const int cause = errno;
        // Once a close has been tried the number must not be closed again, since another thread
        // may have been given it.
        if (open) ::close(fd);
        ::unlinkat(directory, temp.c_str(), 0);
        errno = cause;
        return Fail(error, what);
    };
    if (!ok) return abandon(true, "cannot write " + shownTemp);
    // Must come before the rename: otherwise a power cut could leave the name on a file whose
    // bytes never reached the disk.
    if (!step(AtomicWriteStep::SyncTemp) || ::fsync(fd) != 0)
        return abandon(true, "cannot sync " + shownTemp);
    if (::close(fd) != 0) return abandon(false, "cannot close " + shownTemp);
    if (!step(AtomicWriteStep::Rename) || ::renameat(directory, temp.c_str(), directory, name.c_str()) != 0)
        return abandon(false, "cannot replace " + shownAs.string());
    // The new name is in place; a failing directory sync only weakens durability across a power cut.
    if (!step(AtomicWriteStep::SyncDirectory) || (::fsync(directory) != 0 && errno != EINVAL))
        return Fail(error, "cannot sync the directory of " + shownAs.string());
    return true;
}

bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                     const AtomicWriteHook& hook) {
    OpenedDirectory dir(path.parent_path());
    return AtomicWriteFileAt(dir.fd, path.filename().string(), bytes, path, error, hook);
}

// The links are followed first because AtomicWriteFile renames over the name it gets, which would
// replace a link instead of the file behind it.
bool WriteUserFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = path.string() + " " + why;
        return false;
    };
    std::filesystem::path at = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            // Also reached at the end of a link to nothing, whose target is then created.
            if (errno == ENOENT) break;  // a new file
            return refuse(std::string("cannot be written: ") + std::strerror(errno));
        }
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISREG(info.st_mode))
                return refuse(NotRegularReason(info.st_mode) + ", so it is not written");
            break;
        }
        if (hops == kMaxLinksFollowed)
            return refuse("leads through more than " + std::to_string(kMaxLinksFollowed) +
                          " symbolic links (a loop?)");
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
        if (n < 0 || static_cast<size_t>(n) >= sizeof target)
            return refuse(std::string("cannot be written: ") + std::strerror(n < 0 ? errno : ENAMETOOLONG));
        const std::filesystem::path next(std::string(target, static_cast<size_t>(n)));
        // A relative target starts at the link's own directory: /a/link pointing to b/c leads to
        // /a/b/c.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    std::string problem;
    if (AtomicWriteFile(at, bytes, &problem)) return true;
    if (error) *error = problem;
    return false;
}

}  // namespace haul::engine
