#pragma once
// The few file-system calls that a crash-safe file replacement is made of, behind an interface so that tests
// can put a file system underneath that fails or "loses power" at any one of them. Every operation throws
// SaveFileError (naming the path and the cause) when it fails.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace haul::framework {

class IWritableFile {
public:
    // Closes the file if Close was not called, ignoring errors.
    virtual ~IWritableFile() = default;
    // Hands the bytes to the file's buffer.
    virtual void Write(std::span<const uint8_t> bytes) = 0;
    // Moves buffered bytes to the operating system.
    virtual void Flush() = 0;
    // Waits until the file's content is on the storage device.
    virtual void Sync() = 0;
    virtual void Close() = 0;
};

class IFileSystemOps {
public:
    virtual ~IFileSystemOps() = default;
    // The whole content, or nullopt when there is no file at `path`.
    virtual std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) = 0;
    // Creates a new file and opens it for writing: never one that exists and never through a link, so a name
    // planted beforehand makes it fail. It takes the permission bits of `permissionsOf` where that file exists.
    virtual std::unique_ptr<IWritableFile> Create(const std::string& path,
                                                  const std::string& permissionsOf) = 0;
    // Opens a file that exists to rewrite it in place: emptied, then written. Not atomic.
    virtual std::unique_ptr<IWritableFile> OpenExisting(const std::string& path) = 0;
    // Atomically replaces `to` with `from`.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Waits until the directory's entries (names created or renamed in it) are on the storage device.
    virtual void SyncDirectory(const std::string& directory) = 0;
    // Best effort; never throws.
    virtual void Remove(const std::string& path) noexcept = 0;
    // Where a link at `path` leads, followed to its end; `path` itself when it is no link.
    virtual std::string ResolveLinks(const std::string& path) { return path; }
    // Best effort: removes the temporaries of `filePath` that writers which no longer run left behind.
    virtual void RemoveStaleTemporaries(const std::string& filePath) noexcept { (void)filePath; }
};

// The platform's file system (POSIX).
class PosixFileSystemOps final : public IFileSystemOps {
public:
    std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) override;
    std::unique_ptr<IWritableFile> Create(const std::string& path, const std::string& permissionsOf) override;
    std::unique_ptr<IWritableFile> OpenExisting(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    void SyncDirectory(const std::string& directory) override;
    void Remove(const std::string& path) noexcept override;
    std::string ResolveLinks(const std::string& path) override;
    void RemoveStaleTemporaries(const std::string& filePath) noexcept override;

    // One process-wide instance.
    static std::shared_ptr<PosixFileSystemOps> Shared();
};

}  // namespace haul::framework
