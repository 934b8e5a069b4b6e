#include "framework/utils/string_utils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/utils/float_chars.h"

namespace haul::framework::StringUtils {
namespace {

// The one culture every text here is written in (en-US), built in rather than looked up so that no locale
// has to be installed and every machine writes the same texts.
struct Culture {
    std::string_view currencySymbol;
    std::string_view groupSeparator;
    std::string_view decimalSeparator;
    std::string_view negativeSign;
    std::string_view nanSymbol;
    std::string_view infinitySymbol;
};
constexpr Culture _culture{"$", ",", ".", "-", "NaN", "∞"};

// Floats of the scaled rows reach 3.4e38, beyond 64 bits; every float of at least 2^24 is a whole number, so
// these rows can round exactly in 128-bit integers.
__extension__ typedef unsigned __int128 Wide;

std::string Digits(Wide value) {
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(p, end);
}

Wide PowerOfTen(int exponent) {
    Wide p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

std::string Grouped(uint64_t value) {
    const std::string digits = Digits(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += _culture.groupSeparator;
        out += digits[i];
    }
    return out;
}

uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// The whole-dollar money text: $12,345, and -$12,345 for a negative amount.
std::string Currency(int64_t value, std::string_view symbol) {
    std::string text(value < 0 ? _culture.negativeSign : std::string_view{});
    text += symbol;
    text += Grouped(Magnitude(value));
    return text;
}

// Drops the last `count` characters of the money text and appends the suffix.
std::string CurrencyCut(int64_t value, size_t count, std::string_view suffix,
                        std::string_view symbol = _culture.currencySymbol) {
    const std::string text = Currency(value, symbol);
    const size_t keep = text.size() > count ? text.size() - count : 0;
    std::string out;
    out.reserve(keep + suffix.size());
    out.append(text.data(), keep);
    out.append(suffix.data(), suffix.size());
    return out;
}

// "$" and the magnitude in units of 10^exponent with one decimal, rounded half away from zero, then the
// suffix; the sign in front.
std::string Scaled(bool negative, Wide magnitude, int exponent, std::string_view suffix,
                   std::string_view symbol = _culture.currencySymbol) {
    const Wide unit = PowerOfTen(exponent - 1);
    // Not (magnitude + unit / 2) / unit: near the largest float that sum would pass 2^128.
    const Wide tenths = magnitude / unit + (magnitude % unit >= unit / 2 ? 1 : 0);
    std::string text(negative ? _culture.negativeSign : std::string_view{});
    text += symbol;
    text += Digits(tenths / 10);
    text += _culture.decimalSeparator;
    text += static_cast<char>('0' + static_cast<int>(tenths % 10));
    text += suffix;
    return text;
}

// The exact value of a whole-numbered float's magnitude.
Wide WholeMagnitude(float num) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(static_cast<double>(num)), &exponent);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 24));
    const int shift = exponent - 24;
    return shift >= 0 ? Wide(mantissa) << shift : Wide(mantissa >> -shift);
}

struct ScaledRow {
    float threshold;
    int exponent;
    std::string_view suffix;
};
// From T up the unit is ten times the threshold (5e11 shows as $0.5T); B starts at its own unit.
constexpr ScaledRow kScaledRows[] = {
    {1e35f, 36, "W"}, {1e32f, 33, "E"}, {1e29f, 30, "Y"}, {1e26f, 27, "Z"}, {1e23f, 24, "L"},
    {1e20f, 21, "A"}, {1e17f, 18, "P"}, {1e14f, 15, "Q"}, {1e11f, 12, "T"}, {1e9f, 9, "B"},
};

std::string TwoDigits(int64_t value) {
    std::string text(value < 0 ? _culture.negativeSign : std::string_view{});
    const uint64_t magnitude = Magnitude(value);
    if (magnitude < 10) text += '0';
    text += Digits(magnitude);
    return text;
}

// The shortest text that reads back as the same double, in the general form: plain digits for exponents
// from -5 to 14, else d.dddE+XX.
std::string GeneralNumber(double value) {
    if (std::isnan(value)) return std::string(_culture.nanSymbol);
    if (std::isinf(value))
        return value < 0 ? std::string(_culture.negativeSign) + std::string(_culture.infinitySymbol)
                         : std::string(_culture.infinitySymbol);
    char buffer[64];
    const auto [end, ec] = ScientificChars(buffer, buffer + sizeof buffer, value);
    (void)ec;  // a double's shortest scientific text always fits
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    std::string out(negative ? _culture.negativeSign : std::string_view{});
    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits + std::string(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += _culture.decimalSeparator;
                out += digits.substr(whole);
            }
        } else {
            out += '0';
            out += _culture.decimalSeparator;
            out += std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += _culture.decimalSeparator;
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    out += TwoDigits(std::abs(exponent));
    return out;
}

// A duration's parts, from the seconds rounded to the nearest millisecond.
struct Span {
    int64_t milliseconds;
    int64_t Hours() const { return milliseconds / 3'600'000 % 24; }
    int64_t Minutes() const { return milliseconds / 60'000 % 60; }
    int64_t Seconds() const { return milliseconds / 1'000 % 60; }
    double TotalMinutes() const { return static_cast<double>(milliseconds) / 60'000.0; }
};

// The longest span counted (about 29,000 years), as 100-nanosecond ticks in 64 bits allow.
constexpr double kMaxMilliseconds = 922'337'203'685'477.0;

Span FromSeconds(float num) {
    double ms = static_cast<double>(num) * 1000.0;
    if (std::isnan(ms)) ms = 0;
    ms += ms >= 0 ? 0.5 : -0.5;
    if (ms > kMaxMilliseconds) ms = kMaxMilliseconds;
    if (ms < -kMaxMilliseconds) ms = -kMaxMilliseconds;
    return Span{static_cast<int64_t>(ms)};
}

}  // namespace

std::string ToKMB(int num) {
    return ToKMB(num, _culture.currencySymbol);
}

std::string ToKMB(int num, std::string_view currencySymbol) {
    const int64_t value = num;
    const uint64_t magnitude = Magnitude(value);
    if (magnitude <= 999) return std::string(currencySymbol) + std::to_string(num);
    if (magnitude <= 999'999) return CurrencyCut(value, 2, "K", currencySymbol);
    if (magnitude <= 999'999'999) return CurrencyCut(value, 6, "M", currencySymbol);
    return Scaled(value < 0, magnitude, 9, "B", currencySymbol);
}

std::string ToKMB(float num) {
    if (std::isnan(num)) return std::string(_culture.nanSymbol);
    if (std::isinf(num)) return GeneralNumber(static_cast<double>(num));
    for (const ScaledRow& row : kScaledRows)
        if (num > row.threshold || num < -row.threshold)
            return Scaled(num < 0, WholeMagnitude(num), row.exponent, row.suffix);
    const bool millions = num > 999'999.0f || num < -999'999.0f;
    if (millions || num > 999.0f || num < -999.0f) {
        // At most 10^9 here, so the rounded amount fits an int.
        const auto rounded = static_cast<int64_t>(std::round(static_cast<double>(num)));
        if (Magnitude(rounded) < (millions ? 1'000'000u : 1'000u)) return ToKMB(static_cast<int>(rounded));
        return millions ? CurrencyCut(rounded, 6, "M") : CurrencyCut(rounded, 2, "K");
    }
    return std::string(_culture.currencySymbol) + std::to_string(static_cast<int>(std::floor(num)));
}

std::string ToDateFromSecondsOneLine(float num) {
    const Span span = FromSeconds(num);
    return TwoDigits(span.Hours()) + ":" + TwoDigits(span.Minutes());
}

std::string ToDateHourMinutes_Format1(float num) {
    const Span span = FromSeconds(num);
    return TwoDigits(span.Hours()) + "H:" + TwoDigits(span.Minutes()) + "m";
}

std::string ToDateMinutes_Format1(float num) {
    const double minutes = FromSeconds(num).TotalMinutes();
    if (minutes > 0 && minutes < 1) return "1 minute";
    return GeneralNumber(minutes) + " minutes";
}

std::string ToDateFromSecondsOneLineWithSeconds(float num) {
    const Span span = FromSeconds(num);
    return TwoDigits(span.Hours()) + ":" + TwoDigits(span.Minutes()) + ":" + TwoDigits(span.Seconds());
}

std::string ToDateFromSecondsTwoLines(float num) {
    const Span span = FromSeconds(num);
    return TwoDigits(span.Hours()) + " Hours \n " + TwoDigits(span.Minutes()) + " Minutes";
}

}  // namespace haul::framework::StringUtils
