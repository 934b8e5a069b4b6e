#pragma once
// Whole-file reads and crash-safe whole-file replacement.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace haul::engine {

// nullopt when the file cannot be opened.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// For the data dir's own files: a symbolic link at `path` is not followed (a link planted in a shared data dir
// must not make the game read another file). nullopt with `error` set when the file cannot be read; nullopt
// with `error` empty when there is no file.
std::optional<std::string> ReadOwnFile(const std::filesystem::path& path, std::string* error);

// Steps of an atomic replacement, for fault-injection in tests: returning false from the hook makes that step
// fail as if the disk had.
enum class AtomicWriteStep { WriteTemp, SyncTemp, Rename, SyncDirectory };
using AtomicWriteHook = std::function<bool(AtomicWriteStep)>;

// Writes `bytes` to a new temporary file beside `path` (created exclusively, never through a link, with the
// permissions `path` has), flushes and fsyncs it, renames it over `path` and fsyncs the directory. A failure
// at any step leaves `path` as it was. Returns false and sets `error` on failure.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                     const AtomicWriteHook& hook = {});

// "<file>.<process id>.<n>.tmp": unique per write, so that writers in several processes never share one.
std::string TemporaryPathFor(const std::string& filePath);
// Removes the temporaries of `filePath` that a process which no longer runs left behind (a crash mid-write).
// Those of running processes stay: they may be writing.
void RemoveStaleTemporaries(const std::filesystem::path& filePath);
// Whether `name` is one of TemporaryPathFor's names for a file named `fileName`; its process id then.
std::optional<long> TemporaryOwner(std::string_view name, std::string_view fileName);

}  // namespace haul::engine
