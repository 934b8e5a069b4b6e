#pragma once
// The save file: seven table sections (int, uint, long, ulong, float, double, string), each
//   count (u16 LE) | count values | count ids (u16 LE)
// with no header, followed by zero padding up to the smallest 256 * 2^k bytes that holds the content. Numbers
// are little-endian (floats as their IEEE 754 bits); a text is its UTF-8 byte count as a varint of 7-bit
// groups, least significant first, then the bytes. Readers ignore everything after the string section.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/persistence/data_source.h"
#include "framework/persistence/save_format_error.h"

namespace haul::framework {

struct SaveFormat {
    // Bytes of the seven sections without padding. Throws SaveFormatError like Serialize.
    static size_t ContentLength(const DataSource& data);
    // The smallest 256 * 2^k that is not less than `contentLength`.
    static size_t PaddedLength(size_t contentLength);
    // Bytes of the varint length prefix of a text of `byteCount` bytes (1 to 5).
    static size_t LengthPrefixSize(uint64_t byteCount);

    // The whole padded image. Throws SaveFormatError, producing nothing, when a table's count exceeds the
    // length of its arrays. Texts that are not valid UTF-8 are written repaired (see SanitizeUtf8).
    static std::vector<uint8_t> Serialize(const DataSource& data);

    // Every table exists afterwards, empty when its count read as 0. A short image reads its missing numbers
    // as 0 and missing texts as empty. A text whose length prefix runs past the end, takes more than five
    // bytes or announces more bytes than remain makes the whole parse fail: Parse throws SaveFormatError,
    // TryParse returns false (with the reason in `error`) and leaves `out` untouched.
    static DataSource Parse(std::span<const uint8_t> image);
    static bool TryParse(std::span<const uint8_t> image, DataSource& out, std::string* error = nullptr);
};

}  // namespace haul::framework
