#pragma once
// Values quoted in messages: a file's bytes may be anything (a NUL, a terminal's escape sequence, half a
// character, fifty megabytes), a message is one short line of text.

#include <cstddef>
#include <string>
#include <string_view>

namespace haul::engine {

// How much of a value a message quotes.
constexpr size_t kQuotedBytes = 40;

// `text` in double quotes, at most `maxBytes` of it (then "..." and the whole length): control characters,
// quotes, backslashes and bytes that are not UTF-8 are escaped, so the quote never holds a NUL or a raw byte.
std::string Quoted(std::string_view text, size_t maxBytes = kQuotedBytes);

// Whether `text` holds a NUL or another control character (which no name of a file or key needs).
bool HasControlCharacter(std::string_view text);

}  // namespace haul::engine
