#include "framework/persistence/file_system_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>

#include "framework/persistence/file_interface.h"
#include "platform/engine/files/file_util.h"

namespace haul::framework {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw SaveFileError(what + " '" + path + "': " + std::strerror(error), error);
}

class PosixWritableFile final : public IWritableFile {
public:
    PosixWritableFile(std::FILE* file, std::string path) : _file(file), _path(std::move(path)) {}
    ~PosixWritableFile() override {
        if (_file) std::fclose(_file);
    }

    void Write(std::span<const uint8_t> bytes) override {
        Open();
        if (bytes.empty()) return;
        if (std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size())
            Fail("cannot write", _path, errno);
    }

    void Flush() override {
        Open();
        if (std::fflush(_file) != 0) Fail("cannot flush", _path, errno);
    }

    void Sync() override {
        Open();
        if (::fsync(::fileno(_file)) != 0) Fail("cannot sync", _path, errno);
    }

    void Close() override {
        Open();
        std::FILE* file = _file;
        _file = nullptr;
        if (std::fclose(file) != 0) Fail("cannot close", _path, errno);
    }

private:
    void Open() const {
        if (!_file) throw SaveFileError("'" + _path + "' is already closed");
    }

    std::FILE* _file;
    std::string _path;
};

}  // namespace

std::optional<std::vector<uint8_t>> PosixFileSystemOps::ReadAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("cannot open", path, errno);
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail("cannot inspect", path, errno);
    if (S_ISDIR(info.st_mode)) Fail("cannot read", path, EISDIR);

    std::vector<uint8_t> bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path, errno);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

namespace {

std::unique_ptr<IWritableFile> OpenDescriptor(int fd, const std::string& path) {
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        Fail("cannot open", path, error);
    }
    return std::make_unique<PosixWritableFile>(file, path);
}

}  // namespace

std::unique_ptr<IWritableFile> PosixFileSystemOps::Create(const std::string& path,
                                                          const std::string& permissionsOf) {
    struct stat like {};
    const mode_t mode =
        ::stat(permissionsOf.c_str(), &like) == 0 && S_ISREG(like.st_mode) ? like.st_mode & 07777 : 0644;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) Fail("cannot create", path, errno);
    ::fchmod(fd, mode);  // what the umask took away
    return OpenDescriptor(fd, path);
}

std::unique_ptr<IWritableFile> PosixFileSystemOps::OpenExisting(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) Fail("cannot open", path, errno);
    return OpenDescriptor(fd, path);
}

std::string PosixFileSystemOps::ResolveLinks(const std::string& path) {
    std::filesystem::path current = path;
    std::error_code ec;
    // As many hops as the system itself would follow.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(current, ec); ++hops) {
        std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

void PosixFileSystemOps::RemoveStaleTemporaries(const std::string& filePath) noexcept {
    try {
        engine::RemoveStaleTemporaries(filePath);
    } catch (...) {
    }
}

void PosixFileSystemOps::Rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        int error = errno;
        throw SaveFileError("cannot rename '" + from + "' to '" + to + "': " + std::strerror(error), error);
    }
}

void PosixFileSystemOps::SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open directory", directory, errno);
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    // Some file systems cannot sync a directory at all; there is nothing more to wait for then.
    if (result != 0 && error != EINVAL && error != EOPNOTSUPP) {
        Fail("cannot sync directory", directory, error);
    }
}

void PosixFileSystemOps::Remove(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

std::shared_ptr<PosixFileSystemOps> PosixFileSystemOps::Shared() {
    static const std::shared_ptr<PosixFileSystemOps> shared = std::make_shared<PosixFileSystemOps>();
    return shared;
}

}  // namespace haul::framework
