#include "framework/utils/float_chars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace haul::framework {
namespace {

// A positive decimal number: significant digits (no point) and the power of ten of the first one.
struct Decimal {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// `value` (positive, finite) correctly rounded to `count` significant digits, ties to even: printf's %e.
Decimal Round(double value, int count) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", count - 1, value);
    Decimal d;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// The next number on the grid of `d`'s digit count, one unit of the last digit up or down.
Decimal Step(Decimal d, bool up) {
    int i = d.count - 1;
    if (up) {
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {  // 9.99e4 + 0.01e4 = 1.00e5
            d.digits[0] = '1';
            ++d.exponent;
        }
    } else {
        while (i >= 0 && d.digits[i] == '0')
            d.digits[i--] = '9';
        --d.digits[i];             // the first digit is never 0
        if (d.digits[0] == '0') {  // 1.00e5 - 0.01e5 = 9.99e4: the grid is finer below a power of ten
            std::memset(d.digits, '9', static_cast<size_t>(d.count));
            --d.exponent;
        }
    }
    return d;
}

// "d.ddde+XX" as to_chars writes it: no trailing zeros, at least two exponent digits.
std::string_view Text(const Decimal& d, bool negative, char (&out)[48]) {
    int count = d.count;
    while (count > 1 && d.digits[count - 1] == '0')
        --count;
    char* p = out;
    if (negative) *p++ = '-';
    *p++ = d.digits[0];
    if (count > 1) {
        *p++ = '.';
        std::memcpy(p, d.digits + 1, static_cast<size_t>(count - 1));
        p += count - 1;
    }
    p += std::snprintf(p, static_cast<size_t>(out + sizeof out - p), "e%c%02d", d.exponent < 0 ? '-' : '+',
                       std::abs(d.exponent));
    return std::string_view(out, static_cast<size_t>(p - out));
}

template <class T>
T Parse(const char* text);
template <>
float Parse<float>(const char* text) {
    return std::strtof(text, nullptr);
}
template <>
double Parse<double>(const char* text) {
    return std::strtod(text, nullptr);
}

template <class T>
T ReadBack(const Decimal& d) {
    char text[48];
    Text(d, false, text);
    return Parse<T>(text);
}

// A number of `count` significant digits that reads back as `value`, if there is one: the correctly rounded
// one, else its neighbour on the other side of `value` (where the rounding interval is wider on that side, at
// a power of two, that neighbour can read back when the nearer one does not).
template <class T>
bool Candidate(T value, int count, Decimal& out) {
    const Decimal nearest = Round(static_cast<double>(value), count);
    const T back = ReadBack<T>(nearest);
    if (back == value) {
        out = nearest;
        return true;
    }
    const Decimal other = Step(nearest, back < value);
    if (ReadBack<T>(other) == value) {
        out = other;
        return true;
    }
    return false;
}

template <class T>
std::to_chars_result Write(char* first, char* last, T value) {
    char buffer[48];
    std::string_view text;
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        text = negative ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = negative ? "-inf" : "inf";
    } else if (value == 0) {
        text = negative ? "-0e+00" : "0e+00";
    } else {
        // A number that reads back exists for every digit count from the shortest one up: search for it.
        const T magnitude = std::fabs(value);
        int low = 1, high = std::numeric_limits<T>::max_digits10;
        Decimal best = Round(static_cast<double>(magnitude), high);
        while (low < high) {
            const int middle = (low + high) / 2;
            Decimal found;
            if (Candidate(magnitude, middle, found)) {
                high = middle;
                best = found;
            } else {
                low = middle + 1;
            }
        }
        text = Text(best, negative, buffer);
    }
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

}  // namespace

std::to_chars_result PortableScientificChars(char* first, char* last, double value) {
    return Write(first, last, value);
}
std::to_chars_result PortableScientificChars(char* first, char* last, float value) {
    return Write(first, last, value);
}

#if defined(__cpp_lib_to_chars)
std::to_chars_result ScientificChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::to_chars_result ScientificChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::scientific);
}
#else
std::to_chars_result ScientificChars(char* first, char* last, double value) {
    return PortableScientificChars(first, last, value);
}
std::to_chars_result ScientificChars(char* first, char* last, float value) {
    return PortableScientificChars(first, last, value);
}
#endif

}  // namespace haul::framework
