/*
 * Carries out the steps of a crash-safe file replacement with POSIX calls and turns their failures
 * into SaveFileError. A replacement creates a temporary, then writes, flushes, syncs and closes
 * it, renames it over the target and syncs the directory; the order matters, since a rename before
 * the sync could leave the new name on content that never reached the device. OpenExisting is the
 * in-place alternative, which loses the old content as soon as it succeeds.
 */
#include "framework/persistence/file_system_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>

#include "framework/persistence/file_interface.h"
#include "platform/engine/files/file_reader.h"
#include "platform/engine/files/file_util.h"

namespace haul::framework {
namespace {

// The error number is a parameter because cleanup calls such as close may overwrite errno; callers
// that clean up first save it and pass the saved value.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw SaveFileError(what + " '" + path + "': " + std::strerror(error), error);
}

// Owns the stream from construction on. A null _file means closed, and every operation checks that
// first through Open.
class PosixWritableFile final : public IWritableFile {
public:
    PosixWritableFile(std::FILE* file, std::string path) : _file(file), _path(std::move(path)) {}
    ~PosixWritableFile() override {
        if (_file) std::fclose(_file);
    }

    void Write(std::span<const uint8_t> bytes) override {
        Open();
        // Comes after the check, so even an empty write to a closed file throws.
        if (bytes.empty()) return;
        if (std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size())
            Fail("cannot write", _path, errno);
    }

    void Flush() override {
        Open();
        if (std::fflush(_file) != 0) Fail("cannot flush", _path, errno);
    }

    // fsync covers only what the operating system already has. Bytes still in the stdio buffer are
    // not included, so Flush has to come first.
    void Sync() override {
        Open();
        if (::fsync(::fileno(_file)) != 0) Fail("cannot sync", _path, errno);
    }

    void Close() override {
        Open();
        std::FILE* file = _file;
        // Cleared before fclose, because the stream is gone even when fclose reports an error; the
        // destructor must not close it a second time.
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
    std::optional<std::string> text;
    try {
        text = engine::ReadFileIfPresent(path, engine::FileKind::SaveFile);
    } catch (const engine::FileError& e) {
        // A FileError carries a kind of problem and no errno, so a matching one is chosen for
        // Code(): for example, a file that is too large gives EFBIG, and anything not listed gives
        // EIO.
        const int code = e.Problem() == engine::FileProblem::NotRegular ? EINVAL
                         : e.Problem() == engine::FileProblem::TooLarge ? EFBIG
                                                                        : EIO;
        throw SaveFileError(std::string("cannot read the save file ") + e.what(), code);
    }
    // A missing file gives nullopt, while an existing empty file gives an empty vector, so callers
    // can tell them apart.
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

namespace {

// Takes over the descriptor: it is closed here if no stream can be made, otherwise the stream
// closes it. fdopen with "wb" does not truncate, which is why OpenExisting empties the file
// itself.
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
    // The mask keeps the permission bits and drops the file type: a regular file with st_mode
    // 0100600 gives 0600. A missing or non-regular file gives 0644.
    const mode_t mode =
        ::stat(permissionsOf.c_str(), &like) == 0 && S_ISREG(like.st_mode) ? like.st_mode & 07777 : 0644;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) Fail("cannot create", path, errno);
    ::fchmod(fd, mode);  // what the umask took away
    return OpenDescriptor(fd, path);
}

std::unique_ptr<IWritableFile> PosixFileSystemOps::OpenExisting(const std::string& path) {
    // Not blocking and not emptied before it is known to be a regular file: a FIFO or a device is refused.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open", path, errno);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // The short circuit means that ftruncate runs only on a regular file.
    if (!regular || ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        if (!regular) throw SaveFileError("'" + path + "' " + engine::NotRegularReason(info.st_mode), EINVAL);
        Fail("cannot empty", path, error);
    }
    return OpenDescriptor(fd, path);
}

// Follows links in the last path component only. A dangling link gives its missing target, and a
// link that cannot be read ends the walk at the path reached so far.
std::string PosixFileSystemOps::ResolveLinks(const std::string& path) {
    std::filesystem::path current = path;
    std::error_code ec;
    // As many hops as the system itself would follow.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(current, ec); ++hops) {
        std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec) break;
        // A relative target counts from the link's own directory: "/data/save" pointing to
        // "real/save" becomes "/data/real/save".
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
    // Only a file is replaced: a FIFO, a device or a directory under the save file's name stays.
    struct stat info {};
    // lstat looks at the name itself. A link passes the check, and rename then replaces the link
    // and not its target, so a caller that wants to keep the link passes the path from
    // ResolveLinks. A missing target passes too.
    if (::lstat(to.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        throw SaveFileError("cannot replace '" + to + "': it " + engine::NotRegularReason(info.st_mode),
                            EINVAL);
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        int error = errno;
        throw SaveFileError("cannot rename '" + from + "' to '" + to + "': " + std::strerror(error), error);
    }
}

void PosixFileSystemOps::SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open directory", directory, errno);
    int result = ::fsync(fd);
    // Saved before close can change it; it has meaning only when fsync failed.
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

// Created on the first call, which C++ makes thread-safe for a local static. The class has no
// fields, so its users share no state through it.
std::shared_ptr<PosixFileSystemOps> PosixFileSystemOps::Shared() {
    static const std::shared_ptr<PosixFileSystemOps> shared = std::make_shared<PosixFileSystemOps>();
    return shared;
}

}  // namespace haul::framework
