#pragma once
// PNG files of frames: 8-bit RGB (a frame's alpha is dropped), each row under the filter that leaves it
// smallest by a cheap measure, compressed for speed (deflate.h).

#include <cstdint>
#include <span>
#include <vector>

namespace haul::render {

// The bytes of the PNG file of `rgba` (width * height pixels, 4 bytes each, top row first). Needs width and
// height above 0 and at least width * height * 4 bytes.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);

}  // namespace haul::render
