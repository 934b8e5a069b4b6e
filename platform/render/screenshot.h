#pragma once
// Writing frames as PNG files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace haul::render {

// RGBA pixels, top row first, written as an RGB PNG; false (with `error` set) when the file cannot be
// written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace haul::render
