/*
 * PortableScientificChars is held against std::to_chars in scientific format, which gives the
 * shortest digits that read back to the same value. Portable and Library turn one value into text
 * by the two routes, and ExpectSameAsLibrary runs lists of bit patterns through both. The lists
 * cover random patterns, the edges of each exponent, and decimals with few digits. A table of
 * fixed texts pins down special values, and the last case checks the refusal when the buffer is
 * too small.
 */
#include "framework/utils/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace haul::framework {
namespace {

template <class T>
std::string Portable(T value) {
    // Roomy enough for the longest double, such as -1.7976931348623157e+308 with its 24
    // characters.
    char buffer[64];
    const auto [end, ec] = PortableScientificChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(ec, std::errc{});
    // No terminator is written, so the string is cut at the returned end pointer.
    return std::string(buffer, end);
}

template <class T>
std::string Library(T value) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, end);
}

// Every finite value with the given bit patterns: the portable text is the library's, character for character.
template <class T, class Bits>
void ExpectSameAsLibrary(const std::vector<Bits>& patterns, const char* what) {
    int mismatches = 0;
    for (Bits bits : patterns) {
        const T value = std::bit_cast<T>(bits);
        // Random patterns include infinities and NaNs; infinities and a quiet NaN are covered by
        // the table of named values instead.
        if (!std::isfinite(value)) continue;
        const std::string portable = Portable(value), library = Library(value);
        // The counter goes up just when the texts differ, because of the short circuit. The first
        // five differences are printed in full and the rest merely counted, so a broken algorithm
        // does not flood the output.
        if (portable != library && ++mismatches <= 5)
            ADD_FAILURE() << what << ": " << library << " (bits " << std::hex << bits << ") came out as "
                          << portable;
    }
    EXPECT_EQ(mismatches, 0) << what;
}

TEST(FloatCharsTest, NamedValuesAsTheLibraryWritesThem) {
    const struct {
        const char* name;
        double value;
        const char* expected;
    } cases[] = {
        {"one", 1.0, "1e+00"},
        {"a tenth", 0.1, "1e-01"},
        {"negative", -2.5, "-2.5e+00"},
        {"three-digit exponent", 1e100, "1e+100"},
        {"seventeen digits", 0.30000000000000004, "3.0000000000000004e-01"},
        {"largest", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {"smallest normal", std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
        {"zero", 0.0, "0e+00"},
        {"negative zero", -0.0, "-0e+00"},
        {"infinity", std::numeric_limits<double>::infinity(), "inf"},
        {"negative infinity", -std::numeric_limits<double>::infinity(), "-inf"},
        {"nan", std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Portable(c.value), c.expected);
        // The library is checked against the same text, so a wrong expectation in the table cannot
        // pass for a fault in the portable code.
        EXPECT_EQ(Library(c.value), c.expected);
    }
    // Widened to double, 0.1f would need many more digits: 1.0000000149011612e-01.
    EXPECT_EQ(Portable(0.1f), "1e-01") << "a float gets a float's shortest digits, not a double's";
    EXPECT_EQ(Portable(16777216.0f), "1.6777216e+07");
    EXPECT_EQ(Portable(std::numeric_limits<float>::denorm_min()), "1e-45");
}

TEST(FloatCharsTest, RandomBitPatternsMatchTheLibrary) {
    // A fixed seed gives the same patterns on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(20240611);
    std::vector<uint64_t> doubles(60000);
    for (uint64_t& bits : doubles)
        bits = random();
    std::vector<uint32_t> floats(60000);
    for (uint32_t& bits : floats)
        bits = static_cast<uint32_t>(random());
    ExpectSameAsLibrary<double>(doubles, "double");
    ExpectSameAsLibrary<float>(floats, "float");
}

// A power of two has a rounding interval half as wide below it as above: the nearest short number can miss
// while its neighbour above reads back.
TEST(FloatCharsTest, PowersOfTwoAndTheirNeighboursMatchTheLibrary) {
    std::vector<uint64_t> doubles;
    // Exponent 2047 is left out because it encodes infinities and NaNs, and exponent 0 brings in
    // zero and subnormals. The three mantissas are the power of two itself, the number just above
    // it, and the last one before the next power.
    for (uint64_t exponent = 0; exponent < 2047; ++exponent)
        for (uint64_t mantissa : {uint64_t{0}, uint64_t{1}, (uint64_t{1} << 52) - 1})
            doubles.push_back(exponent << 52 | mantissa);
    std::vector<uint32_t> floats;
    // The same scheme for float, whose 23 mantissa bits sit below an 8-bit exponent with 255
    // reserved.
    for (uint32_t exponent = 0; exponent < 255; ++exponent)
        for (uint32_t mantissa : {0u, 1u, (1u << 23) - 1})
            floats.push_back(exponent << 23 | mantissa);
    ExpectSameAsLibrary<double>(doubles, "double");
    ExpectSameAsLibrary<float>(floats, "float");
}

// Numbers people write: short decimals, whole numbers, and every float between two neighbouring powers of ten
// in a band where the interval's asymmetry and the digit-count changes meet.
TEST(FloatCharsTest, ShortDecimalsAndAWholeFloatBandMatchTheLibrary) {
    std::vector<uint64_t> doubles;
    std::vector<uint32_t> floats;
    // Steps of a thousandth from -20 to 20 as doubles; as floats, hundredths from -200 to 200 and
    // whole millions up to 20 billion either way.
    for (int n = -20000; n <= 20000; ++n) {
        doubles.push_back(std::bit_cast<uint64_t>(n / 1000.0));
        floats.push_back(std::bit_cast<uint32_t>(static_cast<float>(n) / 100.0f));
        floats.push_back(std::bit_cast<uint32_t>(static_cast<float>(n) * 1e6f));
    }
    // Adding 1 to the bits of a positive float gives the next float, so this visits each one from
    // 999000 to 1001000. They lie 1/16 apart there, about 32000 values, and the range crosses
    // 1000000, where the exponent in the text goes from 5 to 6.
    for (uint32_t bits = std::bit_cast<uint32_t>(999000.0f); bits <= std::bit_cast<uint32_t>(1001000.0f);
         ++bits)
        floats.push_back(bits);
    ExpectSameAsLibrary<double>(doubles, "double");
    ExpectSameAsLibrary<float>(floats, "float");
}

TEST(FloatCharsTest, ATooSmallBufferIsRefusedUntouched) {
    // Six bytes, one short of the seven that "2.5e+00" needs. The x's show whether anything was
    // written before the refusal.
    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    const auto [end, ec] = PortableScientificChars(buffer, buffer + sizeof buffer, 2.5);  // "2.5e+00"
    EXPECT_EQ(ec, std::errc::value_too_large);
    // On failure the returned pointer is the end of the buffer, as with std::to_chars, so it must
    // not be taken as the end of a text.
    EXPECT_EQ(end, buffer + sizeof buffer);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "xxxxxx");
}

}  // namespace
}  // namespace haul::framework
