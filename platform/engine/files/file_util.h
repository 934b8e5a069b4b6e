#pragma once
// Crash-safe whole-file replacement, and the files the game writes for the user.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace haul::engine {

// Steps of an atomic replacement, for fault-injection in tests: returning false from the hook makes that step
// fail as if the disk had.
enum class AtomicWriteStep { WriteTemp, SyncTemp, Rename, SyncDirectory };
using AtomicWriteHook = std::function<bool(AtomicWriteStep)>;

// Writes `bytes` to a new temporary file beside `name` in the directory held by the descriptor `directory`
// (created exclusively, never through a link, with the permissions the file has), flushes and fsyncs it,
// renames it over `name` and fsyncs the directory. A failure at any step leaves the file as it was. Returns
// false and sets `error` on failure; `shownAs` names the file in it.
bool AtomicWriteFileAt(int directory, const std::string& name, std::string_view bytes,
                       const std::filesystem::path& shownAs, std::string* error = nullptr,
                       const AtomicWriteHook& hook = {});
// The same for a path (its directory is opened for the write).
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                     const AtomicWriteHook& hook = {});

// A file the user named for the game to write (a report, a screenshot, a recorded script): replaced
// atomically where it is a regular file or nothing yet; where it is a FIFO, a device, a socket or a directory
// (also at the end of a few links), refused with the reason, never opened. A link keeps pointing where it
// did: the file it leads to is the one replaced.
bool WriteUserFile(const std::filesystem::path& path, std::string_view bytes, std::string* error);

// "<file>.<process id>.<n>.tmp": unique per write, so that writers in several processes never share one.
std::string TemporaryPathFor(const std::string& filePath);
// Removes the temporaries of `fileName` in the held `directory` that a process which no longer runs left
// behind (a crash mid-write). Those of running processes stay: they may be writing.
void RemoveStaleTemporariesAt(int directory, const std::string& fileName);
// The same beside a path.
void RemoveStaleTemporaries(const std::filesystem::path& filePath);
// Whether `name` is one of TemporaryPathFor's names for a file named `fileName`; its process id then.
std::optional<long> TemporaryOwner(std::string_view name, std::string_view fileName);

}  // namespace haul::engine
