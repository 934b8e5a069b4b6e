/*
 * Walks the text once from the front, copying or escaping a character at a time until the text or
 * the byte limit ends, and adds the full size if anything was left out.
 */
#include "platform/engine/core/quoted.h"

#include <cstdio>

namespace haul::engine {
namespace {

// Length of the UTF-8 sequence that starts at `at`, or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // Checked before the following bytes are read, so a sequence cut off by the end of the text is
    // refused without reading past it.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

void AppendEscaped(std::string& out, unsigned char c, bool asUnicode) {
    char code[8];
    std::snprintf(code, sizeof code, asUnicode ? "\\u%04x" : "\\x%02x", static_cast<unsigned>(c));
    out += code;
}

}  // namespace

std::string Quoted(std::string_view text, size_t maxBytes) {
    std::string out = "\"";
    size_t at = 0;
    // The limit counts bytes read, not written: 40 control characters become 240 characters of
    // escapes.
    while (at < text.size() && at < maxBytes) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscaped(out, c, true);
            ++at;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++at;
        } else if (const size_t length = Utf8Length(text, at); length > 0 && at + length <= maxBytes) {
            out.append(text.substr(at, length));
            at += length;
        } else if (length > 0) {
            // With a limit of 40, a three-byte character at offset 39 ends the quote after 39
            // bytes.
            break;  // a character that does not fit whole
        } else {
            AppendEscaped(out, c, false);
            ++at;
        }
    }
    out += '"';
    if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool HasControlCharacter(std::string_view text) {
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace haul::engine
