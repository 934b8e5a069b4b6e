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

// Steps of an atomic replacement, for fault-injection in tests: returning false from the hook makes that step
// fail as if the disk had.
enum class AtomicWriteStep { WriteTemp, SyncTemp, Rename, SyncDirectory };
using AtomicWriteHook = std::function<bool(AtomicWriteStep)>;

// Writes `bytes` to a temporary file beside `path`, flushes and fsyncs it, renames it over `path` and fsyncs the
// directory. A failure at any step leaves `path` as it was. Returns false and sets `error` on failure.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                     const AtomicWriteHook& hook = {});

}  // namespace haul::engine
