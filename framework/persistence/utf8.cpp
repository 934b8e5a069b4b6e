#include "framework/persistence/utf8.h"

#include <cstdint>
#include <cstring>

namespace haul::framework {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at text[i] (1..4), or 0 with `consumed` set to the length of the maximal
// ill-formed subpart there (at least 1).
size_t SequenceAt(std::string_view text, size_t i, size_t& consumed) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length;
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3, low = 0xA0;
    } else if (lead >= 0xE1 && lead <= 0xEC) {
        length = 3;
    } else if (lead == 0xED) {
        length = 3, high = 0x9F;  // no surrogates
    } else if (lead >= 0xEE && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4, high = 0x8F;  // nothing above U+10FFFF
    } else {
        consumed = 1;
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) {
            consumed = k;
            return 0;
        }
        uint8_t b = byte(i + k);
        bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) {
            consumed = k;
            return 0;
        }
    }
    return length;
}

// Index of the first byte that is not ASCII, eight bytes at a time.
size_t AsciiPrefix(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < text.size() && static_cast<uint8_t>(text[i]) < 0x80)
        ++i;
    return i;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    size_t consumed = 0;
    for (size_t i = AsciiPrefix(text); i < text.size();) {
        size_t n = SequenceAt(text, i, consumed);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t start = AsciiPrefix(text);
    out.append(text.substr(0, start));
    size_t consumed = 0;
    for (size_t i = start; i < text.size();) {
        size_t n = SequenceAt(text, i, consumed);
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out.append(kReplacement);
            i += consumed;
        }
    }
    return out;
}

}  // namespace haul::framework
