#pragma once
// What a hostile file system or a careless user puts where the game expects a file.

#include <filesystem>
#include <string>

namespace haul::test {

enum class SpecialFile {
    Fifo,        // a named pipe: opening it to read blocks until a writer comes
    DeviceLink,  // a link to /dev/zero: endless bytes
    LinkLoop,    // a link to itself
    Directory,
};

const char* SpecialFileName(SpecialFile kind);
// Puts `kind` at `path` in place of whatever was there (the folders on the way are made).
void PlantSpecialFile(const std::filesystem::path& path, SpecialFile kind);
// A name no file system takes (a component of 300 characters).
std::string OverlongName();

}  // namespace haul::test
