#pragma once
// IFileInterface on the local file system. A write never leaves a torn or empty file behind, even when the
// process dies or the disk fills up in the middle of it: the bytes go to a temporary file beside the target,
// which is flushed and synced, renamed over the target, and the directory is synced. Until the rename the old
// file is untouched; after it the new one is whole.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/persistence/file_interface.h"
#include "framework/persistence/file_system_ops.h"

namespace haul::framework {

class LocalReadFileInterface : public IFileInterface {
public:
    LocalReadFileInterface();  // the platform's file system
    explicit LocalReadFileInterface(std::shared_ptr<IFileSystemOps> fileSystem);

    // Throws SaveFileError when any step fails; the temporary file is removed then, and the target keeps its
    // old content unless the failure came after the rename (only the directory sync is left then, and the
    // target already holds the new content).
    void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) override;
    // Empty when the file does not exist; throws SaveFileError when it exists but cannot be read.
    std::vector<uint8_t> ReadBytes(const std::string& filePath) override;

    // "<file>.<process>.<n>.tmp": unique per write, so that two writers of one file never share a temporary.
    static std::string TemporaryPathFor(const std::string& filePath);

private:
    std::shared_ptr<IFileSystemOps> _fileSystem;
};

}  // namespace haul::framework
