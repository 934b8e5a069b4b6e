#pragma once
// IFileInterface on the local file system. A write never leaves a torn or empty file behind, even when the
// process dies or the disk fills up in the middle of it: the bytes go to a new temporary file beside the
// target, which is flushed and synced, renamed over the target, and the directory is synced. Until the rename
// the old file is untouched; after it the new one is whole.
//
// Where the directory refuses new files but the file itself may be written, the file is rewritten in place
// instead, as a plain file write does (a crash during such a write can tear the file); that is reported once.
// A save path that is a link keeps pointing where it did: the file it leads to is the one replaced, and it
// keeps its permissions.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/persistence/file_interface.h"
#include "framework/persistence/file_system_ops.h"

namespace haul::engine {
class Log;
}

namespace haul::framework {

class LocalReadFileInterface : public IFileInterface {
public:
    // On the platform's file system. `log` gets the report of a write in place (posted, so from any thread);
    // without one it goes to stderr.
    explicit LocalReadFileInterface(engine::Log* log = nullptr);
    explicit LocalReadFileInterface(std::shared_ptr<IFileSystemOps> fileSystem, engine::Log* log = nullptr);

    // Throws SaveFileError when any step fails; the temporary file is removed then, and the target keeps its
    // old content unless the failure came after the rename (only the directory sync is left then, and the
    // target already holds the new content), or the write went in place.
    void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) override;
    // Empty when the file does not exist; throws SaveFileError when it exists but cannot be read. Reading is
    // how a store opens its file: temporaries that crashed writers left beside it are removed first.
    std::vector<uint8_t> ReadBytes(const std::string& filePath) override;

    // "<file>.<process>.<n>.tmp": unique per write, so that two writers of one file never share a temporary.
    static std::string TemporaryPathFor(const std::string& filePath);

private:
    void WriteInPlace(const std::string& target, const std::vector<uint8_t>& bytes,
                      const SaveFileError& refusal);

    std::shared_ptr<IFileSystemOps> _fileSystem;
    engine::Log* _log;
    std::atomic<bool> _reportedInPlace{false};
};

}  // namespace haul::framework
