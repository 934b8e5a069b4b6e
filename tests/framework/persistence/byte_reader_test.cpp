/*
 * Checks readers that take typed values from a byte image, low byte first, through one cursor they
 * share. A reader moves the cursor past what it read; with too few bytes left it gives zero or an
 * empty text and stays put. A text length that cannot be right throws instead.
 */
#include "framework/persistence/byte_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/persistence/save_format_error.h"
#include "tests/framework/persistence/table_builder.h"

namespace haul::framework {
namespace {

using test::Bytes;

TEST(ByteReaderTest, ReadersShareOneCursor) {
    // The values take 2, 4, 4 and 3 bytes, the text being a length byte and two letters, so the
    // cursor ends at 13 of 14. The one byte left is too short for a ushort.
    const std::vector<uint8_t> image =
        Bytes({0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x02, 0x68, 0x69, 0x01});
    ByteCursor cursor(image);
    UShortReader ushorts(cursor);
    IntReader ints(cursor);
    FloatReader floats(cursor);
    StringReader strings(cursor);

    EXPECT_EQ(0x1234, ushorts.Read());
    EXPECT_EQ(-2, ints.Read());
    EXPECT_EQ(1.5f, floats.Read());
    EXPECT_EQ("hi", strings.Read());
    EXPECT_EQ(13u, cursor.Position);
    EXPECT_FALSE(ushorts.IsAbleToRead());
    EXPECT_TRUE(strings.IsAbleToRead());  // one byte left is enough to try a text
}

TEST(ByteReaderTest, ReadingPastTheEndGivesZeroAndLeavesTheCursor) {
    const std::vector<uint8_t> image = Bytes({1, 2, 3});
    ByteCursor cursor(image);
    cursor.Position = 0;
    IntReader ints(cursor);
    LongReader longs(cursor);
    DoubleReader doubles(cursor);
    ULongReader ulongs(cursor);
    UIntReader uints(cursor);
    EXPECT_FALSE(ints.IsAbleToRead());
    EXPECT_EQ(0, ints.Read());
    EXPECT_EQ(0, longs.Read());
    EXPECT_EQ(0.0, doubles.Read());
    EXPECT_EQ(0u, ulongs.Read());
    EXPECT_EQ(0u, uints.Read());
    EXPECT_EQ(0u, cursor.Position);

    UShortReader ushorts(cursor);
    // Two of the three bytes make 0x01 + 0x02 * 256 = 0x0201; the single byte left is not enough
    // for the second read.
    EXPECT_EQ(0x0201, ushorts.Read());
    EXPECT_EQ(0, ushorts.Read());
    EXPECT_EQ(2u, cursor.Position);

    cursor.Position = 3;
    StringReader strings(cursor);
    EXPECT_FALSE(strings.IsAbleToRead());
    EXPECT_EQ("", strings.Read());
    EXPECT_EQ(3u, cursor.Position);
}

TEST(ByteReaderTest, FloatsKeepTheirBits) {
    const std::vector<uint8_t> image = Bytes({0x01, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x80, 0xFF, 0, 0, 0, 0x80});
    ByteCursor cursor(image);
    FloatReader floats(cursor);
    const float nan = floats.Read();
    const float negativeInfinity = floats.Read();
    const float negativeZero = floats.Read();
    uint32_t bits;
    // A NaN equals nothing, not even itself, so its bits are compared; likewise -0 equals 0, so
    // the sign bit has to tell them apart.
    std::memcpy(&bits, &nan, 4);
    EXPECT_EQ(0x7FC00001u, bits);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), negativeInfinity);
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(ByteReaderTest, TextReaderRefusesPrefixesItCannotTrust) {
    const std::vector<uint8_t> runsPast = Bytes({0xFF, 0xFF});
    ByteCursor a(runsPast);
    // Both bytes have the high bit set, which says that more follow, so the image ends before the
    // length does.
    EXPECT_THROW(StringReader(a).Read(), SaveFormatError);

    const std::vector<uint8_t> sixGroups = Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
    ByteCursor b(sixGroups);
    // The groups add up to a length of 0; it is their number that is refused, one more than the
    // five a 32-bit length can take.
    EXPECT_THROW(StringReader(b).Read(), SaveFormatError);

    const std::vector<uint8_t> huge = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x61});  // 2^35 - 1 bytes
    ByteCursor c(huge);
    // Five groups of 7 bits make 35 bits, more than a 32-bit length holds, and just one byte of
    // text follows.
    EXPECT_THROW(StringReader(c).Read(), SaveFormatError);
}

}  // namespace
}  // namespace haul::framework
