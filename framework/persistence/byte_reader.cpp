/*
 * Decodes one length-prefixed text from the shared cursor. It advances a local position and moves
 * the cursor only once prefix and body are known to fit, so a throw leaves the cursor at the start
 * of the text.
 */
#include "framework/persistence/byte_reader.h"

#include "framework/persistence/save_format_error.h"
#include "framework/persistence/utf8.h"

namespace haul::framework {

std::string StringReader::Read() {
    if (!IsAbleToRead()) return {};
    const size_t start = _reader.Position;
    size_t at = start;
    uint64_t length = 0;
    for (int group = 0;; ++group) {
        if (group == 5) {
            throw SaveFormatError("the length prefix of the text at byte " + std::to_string(start) +
                                  " is longer than five bytes");
        }
        if (at >= _reader.Length) {
            throw SaveFormatError("the length prefix of the text at byte " + std::to_string(start) +
                                  " runs past the end of the data (" + std::to_string(_reader.Length) +
                                  " bytes)");
        }
        uint8_t b = _reader.Data[at++];
        // Low group first: bytes 0xAC 0x02 give 44 + (2 << 7) = 300. Five groups can carry 35
        // bits, hence the 64-bit length.
        length |= static_cast<uint64_t>(b & 0x7F) << (7 * group);
        if ((b & 0x80) == 0) break;
    }
    const size_t remaining = _reader.Length - at;
    // Compared with the remaining bytes instead of adding length to the position, so a huge length
    // cannot wrap around.
    if (length > remaining) {
        throw SaveFormatError("the text at byte " + std::to_string(start) + " needs " +
                              std::to_string(length) + " bytes but only " + std::to_string(remaining) +
                              " remain");
    }
    std::string_view bytes(reinterpret_cast<const char*>(_reader.Data + at), static_cast<size_t>(length));
    // Advances by the stored byte count, even if sanitizing returns a text of another size.
    _reader.Position = at + static_cast<size_t>(length);
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return SanitizeUtf8(bytes);
}

}  // namespace haul::framework
