/*
 * Replaces a file's content by way of a temporary file and a rename, and falls back to rewriting
 * the file itself when its directory refuses new files. WriteBytes resolves links first and works
 * on the resolved path from there on; ReadBytes clears leftovers beside that same path before it
 * reads. Disk access goes through _fileSystem, and the code in its SaveFileError decides between
 * fallback and failure.
 */
#include "framework/persistence/local_read_file_interface.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/engine/core/log.h"
#include "platform/engine/files/file_util.h"

namespace haul::framework {
namespace {

// A bare file name has an empty parent path, which names no directory: "save.bin" gives ".",
// "data/save.bin" gives "data".
std::string DirectoryOf(const std::string& filePath) {
    std::string parent = std::filesystem::path(filePath).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// The directory does not let us make a file (where the file itself may still be writable).
bool RefusedByDirectory(const SaveFileError& e) {
    return e.Code() == EACCES || e.Code() == EPERM;
}

}  // namespace

LocalReadFileInterface::LocalReadFileInterface(engine::Log* log)
    : _fileSystem(PosixFileSystemOps::Shared()), _log(log) {}

LocalReadFileInterface::LocalReadFileInterface(std::shared_ptr<IFileSystemOps> fileSystem, engine::Log* log)
    : _fileSystem(std::move(fileSystem)), _log(log) {
    if (!_fileSystem) _fileSystem = PosixFileSystemOps::Shared();
}

std::string LocalReadFileInterface::TemporaryPathFor(const std::string& filePath) {
    return engine::TemporaryPathFor(filePath);
}

void LocalReadFileInterface::WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) {
    // A rename over a link would replace the link itself. The temporary is made beside the
    // resolved target because a rename cannot cross file systems.
    const std::string target = _fileSystem->ResolveLinks(filePath);
    const std::string temporary = TemporaryPathFor(target);
    std::unique_ptr<IWritableFile> file;
    try {
        file = _fileSystem->Create(temporary, target);
    } catch (const SaveFileError& e) {
        // Other errors, such as a full disk (ENOSPC), go to the caller with the old file
        // untouched.
        if (!RefusedByDirectory(e)) throw;
        WriteInPlace(target, bytes, e);
        return;
    }
    bool renamed = false;
    try {
        file->Write(bytes);
        file->Flush();
        file->Sync();  // the content must be on the device before its new name is
        file->Close();
        _fileSystem->Rename(temporary, target);
        renamed = true;
        _fileSystem->SyncDirectory(DirectoryOf(target));
    } catch (...) {
        // After the rename the temporary name is gone, so a failed directory sync leaves nothing
        // to remove.
        if (!renamed) _fileSystem->Remove(temporary);
        throw;
    }
}

void LocalReadFileInterface::WriteInPlace(const std::string& target, const std::vector<uint8_t>& bytes,
                                          const SaveFileError& refusal) {
    std::unique_ptr<IWritableFile> file;
    try {
        file = _fileSystem->OpenExisting(target);
    } catch (const SaveFileError&) {
        throw refusal;  // neither way is open: the directory's refusal says why
    }
    // exchange returns the old value, so one object reports once, whatever the path.
    if (!_reportedInPlace.exchange(true))
        engine::PostTo(
            _log, engine::LogLevel::Warning,
            "the save file '" + target + "' is written in place, which is not atomic: its directory " +
                "does not allow new files (" + refusal.what() + "), so a crash during a write can tear it");
    file->Write(bytes);
    file->Flush();
    file->Sync();
    file->Close();
}

std::vector<uint8_t> LocalReadFileInterface::ReadBytes(const std::string& filePath) {
    _fileSystem->RemoveStaleTemporaries(_fileSystem->ResolveLinks(filePath));
    std::optional<std::vector<uint8_t>> bytes = _fileSystem->ReadAll(filePath);
    // A missing file and an empty one look the same to the caller: no bytes.
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

}  // namespace haul::framework
