#include "platform/engine/files/file_util.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace haul::engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

std::optional<std::string> ReadOwnFile(const std::filesystem::path& path, std::string* error) {
    if (error) error->clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR && error)
            *error = errno == ELOOP ? std::string("is a symbolic link, which is not followed")
                                    : std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
}

// The permission bits of the file at `path` when it is a regular file, else those of a new file.
mode_t PermissionsFor(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0644;
}

}  // namespace

std::string TemporaryPathFor(const std::string& filePath) {
    static std::atomic<uint64_t> next{0};
    return filePath + "." + std::to_string(::getpid()) + "." + std::to_string(next.fetch_add(1)) + ".tmp";
}

std::optional<long> TemporaryOwner(std::string_view name, std::string_view fileName) {
    if (name.size() <= fileName.size() + 1 || name.substr(0, fileName.size()) != fileName ||
        name[fileName.size()] != '.' || !name.ends_with(".tmp"))
        return std::nullopt;
    std::string_view middle = name.substr(fileName.size() + 1, name.size() - fileName.size() - 5);
    const size_t dot = middle.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == middle.size()) return std::nullopt;
    long pid = 0;
    auto [end, ec] = std::from_chars(middle.data(), middle.data() + dot, pid);
    if (ec != std::errc() || end != middle.data() + dot || pid <= 0) return std::nullopt;
    for (char c : middle.substr(dot + 1))
        if (c < '0' || c > '9') return std::nullopt;
    return pid;
}

void RemoveStaleTemporaries(const std::filesystem::path& filePath) {
    const std::filesystem::path dir = filePath.parent_path().empty() ? "." : filePath.parent_path();
    const std::string fileName = filePath.filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::optional<long> owner = TemporaryOwner(name, fileName);
        if (!owner || *owner == ::getpid()) continue;
        // Only a process that is gone: kill(pid, 0) fails with ESRCH then.
        if (::kill(static_cast<pid_t>(*owner), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                     const AtomicWriteHook& hook) {
    auto step = [&](AtomicWriteStep s) { return !hook || hook(s); };
    std::filesystem::path dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const std::string temp = TemporaryPathFor(path.string());
    const mode_t mode = PermissionsFor(path);
    errno = 0;

    // Always a new file: a name planted beforehand (a link, a file of someone else's) makes this fail.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return Fail(error, "cannot create " + temp);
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
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        errno = cause;
        return Fail(error, what);
    };
    if (!ok) return abandon(true, "cannot write " + temp);
    if (!step(AtomicWriteStep::SyncTemp) || ::fsync(fd) != 0) return abandon(true, "cannot sync " + temp);
    if (::close(fd) != 0) return abandon(false, "cannot close " + temp);
    if (!step(AtomicWriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0)
        return abandon(false, "cannot replace " + path.string());
    // The new name is in place; a failing directory sync only weakens durability across a power cut.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        bool synced = step(AtomicWriteStep::SyncDirectory) && ::fsync(dfd) == 0;
        ::close(dfd);
        if (!synced) return Fail(error, "cannot sync directory " + dir.string());
    }
    return true;
}

}  // namespace haul::engine
