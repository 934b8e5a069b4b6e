#pragma once
// One way to read a file: every file the game reads comes through here. A file is looked at before it is
// opened and opened without blocking, so a FIFO, a device or a socket in its place is refused, never waited
// on; only a regular file is read, links are followed a few hops and no further, and nothing is read past the
// size limit of the file's kind. Each refusal is a FileError that names the file, the reason and the limit.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/core/content_error.h"

namespace haul::engine {

// What a file is to the game: it decides the size limit and how messages name it.
enum class FileKind { Prefs, SaveFile, BuildSettings, Scene, Prefab, Asset, InputScript, Sound, Image, Font };

// "player prefs file", "scene", ...
const char* FileKindName(FileKind kind);
// The largest file of the kind that is read, in bytes.
uint64_t FileSizeLimit(FileKind kind);
// "16 MiB", "1 KiB", "700 bytes".
std::string SizeText(uint64_t bytes);

// Symbolic links followed from the name given to the file read; one more is refused (a loop, most likely).
constexpr int kMaxLinksFollowed = 8;

enum class FileProblem {
    Missing,       // nothing at that name, or a folder on the way is missing
    BrokenLink,    // a link to nothing
    NotRegular,    // a FIFO, a device, a socket or a directory
    TooLarge,      // over the kind's size limit
    TooManyLinks,  // more links than kMaxLinksFollowed, or a loop
    Link,          // a link where links are not followed (the data dir's own files)
    NameTooLong,   // a name or path the file system cannot take
    Unreadable,    // refused by the system (permissions, an I/O error)
};

class FileError : public ContentError {
public:
    FileError(const std::filesystem::path& file, FileProblem problem, const std::string& reason,
              uint64_t limit = 0)
        : ContentError(file.string(), "", reason), _problem(problem), _limit(limit) {}
    FileProblem Problem() const { return _problem; }
    // The limit that was passed: bytes for TooLarge, links for TooManyLinks; else 0.
    uint64_t Limit() const { return _limit; }

private:
    FileProblem _problem;
    uint64_t _limit;
};

// The whole file; a FileError when it cannot be read as a file of its kind (also when it is missing).
std::string ReadFileOfKind(const std::filesystem::path& file, FileKind kind);
// The same, with nullopt when there is no file at that name.
std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& file, FileKind kind);
// A file of a directory held open (`directory`, a descriptor), never through a link: nullopt when there is
// none, a FileError when it cannot be read. `shownAs` names the file in messages.
std::optional<std::string> ReadFileInDirectory(int directory, const std::string& name, FileKind kind,
                                               const std::filesystem::path& shownAs);

// Why a file of this type is not read: "is a FIFO, not a regular file", ... (`mode` is a stat st_mode).
std::string NotRegularReason(unsigned mode);

}  // namespace haul::engine
