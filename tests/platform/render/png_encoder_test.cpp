// The PNG writer and its compressor: a file must read back as the same pixels in any decoder, and decoders
// that check the sums refuse a file whose sums are wrong (stb_image does not check them), so the sums are
// recomputed here the slow way: each chunk's CRC bit by bit, the zlib header and the Adler-32 of the stream.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/deflate.h"
#include "platform/render/png_encoder.h"

namespace haul::test {
namespace {

// The bitwise form of the CRC that PNG uses, lowest bit first. It shares no table with the
// encoder, so a mistake there cannot hide here.
uint32_t SlowCrc(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Reducing after every byte keeps both sums below 65521, so nothing can overflow however long the
// input is. Empty input gives 1.
uint32_t SlowAdler(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// The bytes are widened before shifting: as a plain int, a first byte of 128 or more would be
// shifted into the sign bit.
uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

TEST(DeflateTest, ChecksumsMatchTheirPublishedValues) {
    const std::string_view digits = "123456789";
    const std::string_view word = "Wikipedia";
    const auto bytes = [](std::string_view s) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(render::Crc32(bytes(digits)), 0xCBF43926u);
    // The second argument is the checksum of the bytes before, so a chunk can be summed piece by
    // piece: "1234" and then "56789" must equal all nine digits at once.
    EXPECT_EQ(render::Crc32(bytes(digits.substr(4)), render::Crc32(bytes(digits.substr(0, 4)))), 0xCBF43926u)
        << "continued over two pieces";
    EXPECT_EQ(render::Adler32(bytes(word)), 0x11E60398u);
    // 100000 bytes of 255 add up to 25,500,000, which passes the modulus 65521 some 389 times.
    const std::vector<uint8_t> ones(100000, 0xFF);  // long enough for the sums to wrap
    EXPECT_EQ(render::Adler32(ones), SlowAdler(ones.data(), ones.size()));
}

// A test image given as a function: `pixel` must write all four bytes of the pixel at (x, y), with
// y = 0 the top row.
struct Picture {
    const char* name;
    int width, height;
    std::function<void(int x, int y, uint8_t* rgba)> pixel;
};

std::vector<uint8_t> Paint(const Picture& picture) {
    std::vector<uint8_t> rgba(size_t(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixel(x, y, &rgba[(size_t(y) * picture.width + x) * 4]);
    return rgba;
}

// Mixes the seed's bits into a byte that looks random but is the same on every run, so a failure
// can be repeated and equal seeds give equal pixels.
uint8_t Noise(uint32_t seed) {
    seed ^= seed >> 16;
    seed *= 0x7feb352du;
    seed ^= seed >> 15;
    seed *= 0x846ca68bu;
    return static_cast<uint8_t>(seed >> 24);
}

TEST(PngEncoderTest, FilesReadBackAsTheirPixelsAndCarryTheRightSums) {
    const Picture pictures[] = {
        {"one pixel", 1, 1, [](int, int, uint8_t* p) { p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255; }},
        {"odd sizes", 7, 3,
         [](int x, int y, uint8_t* p) {
             for (int c = 0; c < 4; ++c)
                 p[c] = Noise(uint32_t(x * 31 + y * 7 + c));
         }},
        {"flat: runs far longer than a match", 600, 300, [](int, int, uint8_t* p) { std::memset(p, 77, 4); }},
        {"noise: nothing repeats, blocks of literals only", 257, 129,
         [](int x, int y, uint8_t* p) {
             // Each byte of the image has a seed of its own, so the picture has no built-in
             // repetition for the compressor to find.
             for (int c = 0; c < 4; ++c)
                 p[c] = Noise(uint32_t((y * 257 + x) * 4 + c));
         }},
        {"ten noisy rows over and over: matches from most of the window back", 1000, 40,
         [](int x, int y, uint8_t* p) {
             // The seed repeats every ten rows. A row is 3000 colour bytes and a filter byte, so
             // its copy lies 30,010 bytes back, inside deflate's window of 32,768.
             for (int c = 0; c < 4; ++c)
                 p[c] = Noise(uint32_t(((y % 10) * 1000 + x) * 4 + c));
         }},
        {"a frame: sky, ground, shapes, and an alpha that is not written", 360, 640,
         [](int x, int y, uint8_t* p) {
             const bool sky = y < 200;
             p[0] = sky ? uint8_t(167 - y / 8) : 232;
             p[1] = sky ? uint8_t(197 - y / 10) : 225;
             p[2] = sky ? 235 : 213;
             // A disc of radius 30 around (180, 400), then a bar with gradients: curved edges and
             // slow changes beside large flat areas.
             if ((x - 180) * (x - 180) + (y - 400) * (y - 400) < 900) p[0] = 47, p[1] = 128, p[2] = 237;
             if (x > 40 && x < 90 && y > 300 && y < 500) p[0] = uint8_t(x * 3), p[1] = uint8_t(y), p[2] = 87;
             // Alpha changes from column to column although the file holds RGB only; if it leaked
             // into the output, the pixel comparison would fail.
             p[3] = uint8_t(x);
         }},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::vector<uint8_t> rgba = Paint(picture);
        const std::vector<uint8_t> png = render::EncodePng(picture.width, picture.height, rgba);

        // Chunks: IHDR first, IEND last, every CRC right.
        ASSERT_GE(png.size(), 8u);
        ASSERT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        std::vector<std::string> types;
        std::vector<uint8_t> stream;
        // A chunk is four bytes of length, four of type, the data and four of CRC, so each step is
        // 12 + length. Both bounds are asserted before the bytes are read.
        for (size_t at = 8; at < png.size();) {
            ASSERT_LE(at + 12, png.size());
            const uint32_t length = BigEndian(&png[at]);
            ASSERT_LE(at + 12 + length, png.size());
            const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
            types.push_back(type);
            // The CRC covers the type and the data but not the length field, hence `length + 4`
            // bytes starting at the type.
            EXPECT_EQ(BigEndian(&png[at + 8 + length]), SlowCrc(&png[at + 4], length + 4)) << type;
            if (type == "IHDR") {
                ASSERT_EQ(length, 13u);
                EXPECT_EQ(BigEndian(&png[at + 8]), uint32_t(picture.width));
                EXPECT_EQ(BigEndian(&png[at + 12]), uint32_t(picture.height));
                // The chunk's data starts at offset 8; after four bytes each of width and height,
                // the last five of the 13 are at 16 to 20.
                EXPECT_EQ(std::vector<uint8_t>(&png[at + 16], &png[at + 21]),
                          (std::vector<uint8_t>{8, 2, 0, 0, 0}))
                    << "8-bit RGB, deflate, adaptive filters, no interlace";
            }
            // The compressed stream may be split over several IDAT chunks at any byte, so it is
            // joined before being inspected.
            if (type == "IDAT") stream.insert(stream.end(), &png[at + 8], &png[at + 8 + length]);
            at += 12 + length;
        }
        ASSERT_GE(types.size(), 3u);
        EXPECT_EQ(types.front(), "IHDR");
        EXPECT_EQ(types.back(), "IEND");

        // The zlib stream: a valid header, and the Adler-32 of what it inflates to.
        ASSERT_GE(stream.size(), 6u);
        EXPECT_EQ(stream[0] & 0x0F, 8) << "deflate";
        // The header's second byte holds check bits that make the pair, read as one number, a
        // multiple of 31: 0x78 0x01 is 30721 = 31 * 991.
        EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
        int rawSize = 0;
        std::unique_ptr<char, void (*)(void*)> raw(
            stbi_zlib_decode_malloc(reinterpret_cast<const char*>(stream.data()), int(stream.size()),
                                    &rawSize),
            std::free);
        ASSERT_TRUE(raw) << stbi_failure_reason();
        // Every row is preceded by one filter byte, so the 7 x 3 picture inflates to 3 rows of 22
        // bytes, 66 in all.
        const size_t rowBytes = size_t(picture.width) * 3 + 1;
        ASSERT_EQ(size_t(rawSize), rowBytes * picture.height);
        const auto* rawBytes = reinterpret_cast<const uint8_t*>(raw.get());
        // The sum is taken over the inflated bytes, filter bytes included, and stored in the
        // stream's last four bytes.
        EXPECT_EQ(BigEndian(&stream[stream.size() - 4]), SlowAdler(rawBytes, size_t(rawSize)));
        // PNG defines filters 0 to 4 only. This is checked on the raw rows, because the decoded
        // picture no longer shows which filter was used.
        for (int y = 0; y < picture.height; ++y)
            ASSERT_LE(rawBytes[size_t(y) * rowBytes], 4) << "the filter of row " << y;

        // And the pixels.
        int width = 0, height = 0, channels = 0;
        // Three channels are requested to match the comparison below, while `channels` reports
        // what the file itself holds.
        std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
            stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 3),
            stbi_image_free);
        ASSERT_TRUE(decoded) << stbi_failure_reason();
        ASSERT_EQ(width, picture.width);
        ASSERT_EQ(height, picture.height);
        EXPECT_EQ(channels, 3);
        // Differences are counted and reported once, so a broken picture gives one failure instead
        // of thousands. The source has four bytes per pixel and the decoded image three.
        size_t wrong = 0;
        for (size_t i = 0, n = size_t(width) * height; i < n; ++i)
            for (size_t c = 0; c < 3; ++c)
                wrong += decoded.get()[i * 3 + c] != rgba[i * 4 + c];
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(PngEncoderTest, PixelsTooFewForTheSizeAreRefused) {
    // 15 bytes, one short of the 16 that 2 x 2 pixels need.
    const std::vector<uint8_t> rgba(2 * 2 * 4 - 1);
    EXPECT_THROW(render::EncodePng(2, 2, rgba), std::invalid_argument);
    // No pixels are needed for a width of zero, so this must be refused for the size itself, as
    // must the negative height.
    EXPECT_THROW(render::EncodePng(0, 2, rgba), std::invalid_argument);
    EXPECT_THROW(render::EncodePng(2, -1, rgba), std::invalid_argument);
}

}  // namespace
}  // namespace haul::test
