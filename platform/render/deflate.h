#pragma once
// Compression for the PNG writer: a zlib stream (RFC 1950) of DEFLATE blocks (RFC 1951) made for speed rather
// than the last byte: greedy matches found through a hash of four bytes with one candidate a hash, and a
// Huffman code of its own for every block. Any inflater reads it back exactly.

#include <cstdint>
#include <span>
#include <vector>

namespace haul::render {

// Appends the zlib stream of `data` (header, blocks, Adler-32) to `out`.
void AppendZlib(std::span<const uint8_t> data, std::vector<uint8_t>& out);

// The CRC-32 of PNG chunks (and of zip and gzip files), continued from `crc`.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
// The Adler-32 checksum that ends a zlib stream, continued from `adler`.
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

}  // namespace haul::render
