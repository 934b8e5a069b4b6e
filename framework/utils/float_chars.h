#pragma once
// Floating-point numbers as the shortest scientific text that reads back as the same value, the way
// std::to_chars(first, last, value, std::chars_format::scientific) writes them: "1.5e-07", "-2e+10", "inf".
// Where the standard library has no floating-point to_chars (the libc++ of the browser build's toolchain),
// PortableScientificChars writes the same text from printf's correctly rounded digits and strtod. It is built
// everywhere, so that the desktop's tests hold it to the library's own.

#include <charconv>

namespace haul::framework {

std::to_chars_result ScientificChars(char* first, char* last, double value);
std::to_chars_result ScientificChars(char* first, char* last, float value);

std::to_chars_result PortableScientificChars(char* first, char* last, double value);
std::to_chars_result PortableScientificChars(char* first, char* last, float value);

}  // namespace haul::framework
