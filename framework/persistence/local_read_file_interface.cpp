#include "framework/persistence/local_read_file_interface.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <utility>

namespace haul::framework {
namespace {

std::string DirectoryOf(const std::string& filePath) {
    std::string parent = std::filesystem::path(filePath).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

}  // namespace

LocalReadFileInterface::LocalReadFileInterface() : _fileSystem(PosixFileSystemOps::Shared()) {}

LocalReadFileInterface::LocalReadFileInterface(std::shared_ptr<IFileSystemOps> fileSystem)
    : _fileSystem(std::move(fileSystem)) {
    if (!_fileSystem) _fileSystem = PosixFileSystemOps::Shared();
}

std::string LocalReadFileInterface::TemporaryPathFor(const std::string& filePath) {
    static std::atomic<uint64_t> next{0};
    return filePath + "." + std::to_string(::getpid()) + "." + std::to_string(next.fetch_add(1)) + ".tmp";
}

void LocalReadFileInterface::WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) {
    const std::string temporary = TemporaryPathFor(filePath);
    bool renamed = false;
    try {
        std::unique_ptr<IWritableFile> file = _fileSystem->Create(temporary);
        file->Write(bytes);
        file->Flush();
        file->Sync();  // the content must be on the device before its new name is
        file->Close();
        _fileSystem->Rename(temporary, filePath);
        renamed = true;
        _fileSystem->SyncDirectory(DirectoryOf(filePath));
    } catch (...) {
        if (!renamed) _fileSystem->Remove(temporary);
        throw;
    }
}

std::vector<uint8_t> LocalReadFileInterface::ReadBytes(const std::string& filePath) {
    std::optional<std::vector<uint8_t>> bytes = _fileSystem->ReadAll(filePath);
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

}  // namespace haul::framework
