/*
 * Pins the byte layout of a save image and how the parser treats complete, short and broken input.
 * An image holds seven tables in a fixed order (int, uint, long, ulong, float, double, string),
 * each a 16-bit count, then its values, then its ids, all little-endian, with zero padding at the
 * end. Valid images come from TableBuilder and Serialize, broken ones are put together by hand
 * from Bytes, Zeros and Concat. A parse either gives tables whose counts match their arrays or
 * reports a failure, and the helpers below check the former.
 */
#include "framework/persistence/save_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/framework/persistence/table_builder.h"

namespace haul::framework {
namespace {

using test::Bytes;
using test::Concat;
using test::TableBuilder;
using test::Zeros;

// Cuts off the padding. The image must have been serialized from the same data, since the length
// is computed from the data and not read from the image.
std::vector<uint8_t> Content(const std::vector<uint8_t>& image, const DataSource& data) {
    return std::vector<uint8_t>(image.begin(),
                                image.begin() + static_cast<std::ptrdiff_t>(SaveFormat::ContentLength(data)));
}

// Ids and values are parallel arrays, so both must have exactly as many entries as the count, even
// when the input was cut short.
void ExpectWholeTables(const DataSource& d) {
    ForEachTable(d, [](const auto& t) {
        EXPECT_EQ(t.Count, t.Ids.size()) << t.Name;
        EXPECT_EQ(t.Count, t.Values.size()) << t.Name;
    });
}

// Field-wise, with floats and doubles compared by their bits (NaN payloads included).
void ExpectSameTables(const DataSource& expected, const DataSource& actual) {
    // The visitor hands out one table at a time, each with its own type, so two nested visits pair
    // the tables by name and skip the pairs that do not match.
    ForEachTable(expected, [&](const auto& e) {
        ForEachTable(actual, [&](const auto& a) {
            if (std::string(e.Name) != a.Name) return;
            SCOPED_TRACE(e.Name);
            EXPECT_EQ(e.Count, a.Count);
            EXPECT_EQ(e.Ids, a.Ids);
            using T = typename std::remove_cvref_t<decltype(e)>::ValueType;
            using U = typename std::remove_cvref_t<decltype(a)>::ValueType;
            // The name check above works at run time, but the lambda is compiled for every pair of
            // types. Without this branch, comparing vectors of different types would not compile.
            if constexpr (std::is_same_v<T, U>) {
                // Has to stop on a mismatch, because memcmp below reads the expected size from
                // both arrays.
                ASSERT_EQ(e.Values.size(), a.Values.size());
                if constexpr (std::is_floating_point_v<T>) {
                    // An empty vector may return a null data pointer, which memcmp must not be
                    // given even for zero bytes.
                    if (!e.Values.empty()) {
                        EXPECT_EQ(0,
                                  std::memcmp(e.Values.data(), a.Values.data(), e.Values.size() * sizeof(T)));
                    }
                } else {
                    EXPECT_EQ(e.Values, a.Values);
                }
            }
        });
    });
}

TEST(SaveFormatTest, ContentBytesOfSingleEntries) {
    // In these contents Zeros(n) stands for n / 2 empty tables. For int 7 = -2 the bytes are count
    // 01 00, value FE FF FF FF, id 07 00 and six empty counts, 20 bytes in all.
    const struct {
        const char* name;
        DataSource data;
        std::vector<uint8_t> content;
    } cases[] = {
        {"empty store: seven empty counts", DataSource{}, Zeros(14)},
        {"int 7 = -2", TableBuilder().Int(7, -2).Data,
         Concat({Bytes({0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x00}), Zeros(12)})},
        {"uint 1 = 0xA1B2C3D4", TableBuilder().UInt(1, 0xA1B2C3D4u).Data,
         Concat({Zeros(2), Bytes({0x01, 0x00, 0xD4, 0xC3, 0xB2, 0xA1, 0x01, 0x00}), Zeros(10)})},
        {"long 2 = -2", TableBuilder().Long(2, -2).Data,
         Concat({Zeros(4), Bytes({0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00}),
                 Zeros(8)})},
        {"ulong 0x102 = 0x0102030405060708", TableBuilder().ULong(0x102, 0x0102030405060708ull).Data,
         Concat({Zeros(6), Bytes({0x01, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x02, 0x01}),
                 Zeros(6)})},
        {"float 1 = 1.5", TableBuilder().Float(1, 1.5f).Data,
         Concat({Zeros(8), Bytes({0x01, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x01, 0x00}), Zeros(4)})},
        {"double 9 = -0.5", TableBuilder().Double(9, -0.5).Data,
         Concat({Zeros(10), Bytes({0x01, 0x00, 0, 0, 0, 0, 0, 0, 0xE0, 0xBF, 0x09, 0x00}), Zeros(2)})},
        {"string 3 = abc", TableBuilder().String(3, "abc").Data,
         Concat({Zeros(12), Bytes({0x01, 0x00, 0x03, 0x61, 0x62, 0x63, 0x03, 0x00})})},
        {"values first, then ids", TableBuilder().Int(1, 10).Int(2, 20).Data,
         Concat({Bytes({0x02, 0x00, 10, 0, 0, 0, 20, 0, 0, 0, 0x01, 0x00, 0x02, 0x00}), Zeros(12)})},
        {"the same id in two tables", TableBuilder().Int(5, 1).String(5, "").Data,
         Concat({Bytes({0x01, 0x00, 1, 0, 0, 0, 0x05, 0x00}), Zeros(10),
                 Bytes({0x01, 0x00, 0x00, 0x05, 0x00})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = SaveFormat::Serialize(c.data);
        ASSERT_EQ(256u, image.size());
        EXPECT_EQ(c.content, Content(image, c.data));
        // Everything after the content must be zero, for example 236 bytes behind a content of 20.
        EXPECT_EQ(
            Zeros(256 - c.content.size()),
            std::vector<uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(c.content.size()), image.end()));
        ExpectSameTables(c.data, SaveFormat::Parse(image));
    }
}

TEST(SaveFormatTest, TextLengthPrefixIsSevenBitGroupsLeastSignificantFirst) {
    // Each byte carries seven bits, and its top bit says that another follows. 200 is 0x48 in the
    // low seven bits plus 1 in the next group, which gives C8 01.
    const struct {
        const char* name;
        size_t length;
        std::vector<uint8_t> prefix;
    } cases[] = {
        {"empty", 0, Bytes({0x00})},           {"127", 127, Bytes({0x7F})},
        {"128", 128, Bytes({0x80, 0x01})},     {"200", 200, Bytes({0xC8, 0x01})},
        {"16383", 16383, Bytes({0xFF, 0x7F})}, {"16384", 16384, Bytes({0x80, 0x80, 0x01})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataSource data = TableBuilder().String(1, std::string(c.length, 'x')).Data;
        const std::vector<uint8_t> image = SaveFormat::Serialize(data);
        const auto prefixAt = image.begin() + 14;  // six empty counts, then the string count
        EXPECT_EQ(c.prefix,
                  std::vector<uint8_t>(prefixAt, prefixAt + static_cast<std::ptrdiff_t>(c.prefix.size())));
        EXPECT_EQ(c.prefix.size(), SaveFormat::LengthPrefixSize(c.length));
        EXPECT_EQ(std::string(c.length, 'x'), SaveFormat::Parse(image).Strings.at(0));
    }
    // Four groups hold 28 bits, so 2^28 is the first length that needs a fifth. Only the size is
    // computed here, so no text that long has to exist.
    EXPECT_EQ(5u, SaveFormat::LengthPrefixSize(uint64_t{1} << 28));
}

// Texts are read by several paths (short ASCII ones are copied in one piece), which must all read the same,
// also when a text lies at the very end of an image with no padding after it.
TEST(SaveFormatTest, TextsOfEveryShapeReadBackAloneOrTogetherPaddedOrNot) {
    const struct {
        const char* name;
        std::string text;
        std::string read;  // when it differs from `text`
    } cases[] = {
        {"empty", "", {}},
        {"one letter", "a", {}},
        {"seven", "level_7", {}},
        {"eight", "level_08", {}},
        {"fifteen", "level_000000015", {}},
        {"sixteen", "level_0000000016", {}},
        {"127, the longest one-byte prefix", std::string(127, 'q'), {}},
        {"128, a two-byte prefix", std::string(128, 'r'), {}},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", {}},
        {"not UTF-8", "a\xFF", "a\xEF\xBF\xBD"},
        {"ASCII, then a byte that is not", "abcdefghij\x80", "abcdefghij\xEF\xBF\xBD"},
    };
    TableBuilder all;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty `read` means that the text comes back unchanged, which also holds for the empty
        // text itself.
        const std::string read = c.read.empty() ? c.text : c.read;
        const DataSource alone = TableBuilder().String(3, c.text).Data;
        const std::vector<uint8_t> padded = SaveFormat::Serialize(alone);
        const std::vector<uint8_t> unpadded = Content(padded, alone);  // the text, then its id, then the end
        for (const auto* image : {&padded, &unpadded}) {
            const DataSource parsed = SaveFormat::Parse(*image);
            EXPECT_EQ((std::vector<std::string>{read}), parsed.Strings);
            EXPECT_EQ((std::vector<uint16_t>{3}), parsed.StringIds);
        }
        // The size before the push serves as the id, so the ids run 0, 1, 2 and so on. This line
        // has to stay ahead of the push.
        all.String(static_cast<uint16_t>(expected.size()), c.text);
        expected.push_back(read);
    }
    const std::vector<uint8_t> image = SaveFormat::Serialize(all.Data);
    // The texts lie back to back, so one read that stops at the wrong byte would spoil the texts
    // after it as well.
    EXPECT_EQ(expected, SaveFormat::Parse(image).Strings);
    EXPECT_EQ(expected, SaveFormat::Parse(Content(image, all.Data)).Strings);
}

TEST(SaveFormatTest, ImageIsPaddedToTheSmallest256TimesPowerOfTwo) {
    const struct {
        size_t content;
        size_t padded;
    } cases[] = {{0, 256},   {14, 256},   {256, 256},   {257, 512},
                 {512, 512}, {513, 1024}, {1024, 1024}, {100000, 131072}};
    // Even an empty store, with 14 bytes of content, takes 256. One byte past a step doubles the
    // size, and 100000 goes to 256 * 512 = 131072.
    for (const auto& c : cases)
        EXPECT_EQ(c.padded, SaveFormat::PaddedLength(c.content)) << c.content;

    // 14 count bytes + a prefix of 2 + 238 text bytes + the id = 256 bytes of content exactly.
    const DataSource exact = TableBuilder().String(0x4241, std::string(238, 't')).Data;
    ASSERT_EQ(256u, SaveFormat::ContentLength(exact));
    const std::vector<uint8_t> image = SaveFormat::Serialize(exact);
    EXPECT_EQ(256u, image.size());
    // The id 0x4241 is stored low byte first and fills the last two bytes, so a parser that wanted
    // anything after the content would fail here.
    EXPECT_EQ(0x41, image[254]);
    EXPECT_EQ(0x42, image[255]);
    const DataSource parsed = SaveFormat::Parse(image);
    ASSERT_EQ(1u, parsed.StringIds.size());
    EXPECT_EQ(0x4241, parsed.StringIds[0]);  // the last two bytes of the image

    const DataSource oneMore = TableBuilder().String(1, std::string(239, 't')).Data;
    // 14 + 2 + 239 + 2 = 257, a single byte too many for 256.
    EXPECT_EQ(257u, SaveFormat::ContentLength(oneMore));
    EXPECT_EQ(512u, SaveFormat::Serialize(oneMore).size());
}

TEST(SaveFormatTest, ShortImagesReadMissingFieldsAsZeroWithoutConsumingThem) {
    {
        SCOPED_TRACE("no bytes and one byte: seven empty tables");
        // One byte is too short for a count, so the count reads as zero instead of 5.
        for (const auto& image : {std::vector<uint8_t>{}, Bytes({0x05})}) {
            const DataSource d = SaveFormat::Parse(image);
            ExpectWholeTables(d);
            EXPECT_EQ(DataSource{}, d);
        }
    }
    {
        SCOPED_TRACE("256 zero bytes: seven empty tables");
        EXPECT_EQ(DataSource{}, SaveFormat::Parse(Zeros(256)));
    }
    {
        SCOPED_TRACE("a table cut off inside its values keeps its count");
        // The count of 3 is followed by a single whole value. The other two values and all three
        // ids read as zero, and the arrays still get three entries.
        const DataSource d = SaveFormat::Parse(Bytes({0x03, 0x00, 0x01, 0x00, 0x00, 0x00}));
        EXPECT_EQ(3, d.CountInts);
        EXPECT_EQ((std::vector<int32_t>{1, 0, 0}), d.Ints);
        EXPECT_EQ((std::vector<uint16_t>{0, 0, 0}), d.IntIds);
        ExpectWholeTables(d);
    }
    {
        SCOPED_TRACE("a narrower field takes the bytes a wider one could not");
        // After the value 1, two bytes remain. The second value needs four, so it reads as zero
        // and leaves them, and the first id then takes them as 5.
        const DataSource d = SaveFormat::Parse(Bytes({0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00}));
        EXPECT_EQ((std::vector<int32_t>{1, 0}), d.Ints);
        EXPECT_EQ((std::vector<uint16_t>{5, 0}), d.IntIds);
    }
    {
        SCOPED_TRACE("trailing bytes after the string section are ignored");
        std::vector<uint8_t> image = SaveFormat::Serialize(TableBuilder().String(3, "abc").Data);
        // The content is 12 + 2 + 1 + 3 + 2 = 20 bytes long, so index 22 lies behind it.
        image[22] = 0xEE;  // inside the padding
        // Makes the image 257 bytes long: the parser does not insist on a padded length.
        image.push_back(0xFF);
        EXPECT_EQ(TableBuilder().String(3, "abc").Data, SaveFormat::Parse(image));
    }
}

TEST(SaveFormatTest, BrokenTextMakesTheWholeParseFail) {
    const std::vector<uint8_t> sixEmpty = Zeros(12);
    // A number that is cut off reads as zero, but a text that cannot be read fails the parse. In
    // the last case the second text starts at byte 16 (12 + 2 + 1 + 1) and announces 200 bytes
    // where one remains.
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        const char* reason;
    } cases[] = {
        {"prefix runs past the end", Concat({sixEmpty, Bytes({0x01, 0x00, 0x80})}), "runs past the end"},
        {"prefix of six bytes", Concat({sixEmpty, Bytes({0x01, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00})}),
         "longer than five bytes"},
        {"text longer than what remains", Concat({sixEmpty, Bytes({0x01, 0x00, 0x05, 0x61, 0x62})}),
         "needs 5 bytes but only 2 remain"},
        {"second text broken after a good one",
         Concat({sixEmpty, Bytes({0x02, 0x00, 0x01, 0x61, 0xC8, 0x01, 0x61})}), "at byte 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out filled, to show that a failed parse leaves the caller's tables as they were,
        // including when an earlier text was read without trouble.
        DataSource out = TableBuilder().Int(1, 1).Data;
        const DataSource before = out;
        std::string error;
        EXPECT_FALSE(SaveFormat::TryParse(c.image, out, &error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(before, out);
        EXPECT_THROW(SaveFormat::Parse(c.image), SaveFormatError);
    }
    // Five groups are allowed, even when they are not the shortest form.
    DataSource out;
    // Four continued groups of zero and a closing zero spell length 0 in five bytes. The id is
    // absent and reads as zero.
    EXPECT_TRUE(
        SaveFormat::TryParse(Concat({sixEmpty, Bytes({0x01, 0x00, 0x80, 0x80, 0x80, 0x80, 0x00})}), out));
    EXPECT_EQ((std::vector<std::string>{""}), out.Strings);
}

TEST(SaveFormatTest, RandomTablesOfAllSevenTypesRoundTrip) {
    // The fixed seed gives the same sequence on every run, so the round number in the trace is
    // enough to find a failing case again.
    std::mt19937_64 rng(20240611);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const DataSource data = test::RandomDataSource(rng, round < 30 ? 40 : 400);
        const std::vector<uint8_t> image = SaveFormat::Serialize(data);
        EXPECT_EQ(SaveFormat::PaddedLength(SaveFormat::ContentLength(data)), image.size());
        const DataSource parsed = SaveFormat::Parse(image);
        ExpectWholeTables(parsed);
        ExpectSameTables(data, parsed);
        // Serializing the parsed tables must give the same bytes, which also covers the order of
        // entries and the padding.
        EXPECT_EQ(image, SaveFormat::Serialize(parsed));
    }
}

TEST(SaveFormatTest, EveryPrefixOfAnImageParsesToWholeTablesOrAReportedFailure) {
    std::mt19937_64 rng(7);
    const DataSource data = TableBuilder()
                                .Int(1, -1)
                                .Int(2, 2)
                                .UInt(3, 3)
                                .Long(4, -4)
                                .ULong(5, 5)
                                .Float(6, 0.25f)
                                .Double(7, 7.5)
                                .String(8, "first")
                                .String(9, std::string(300, 'y'))
                                .String(10, "\xE2\x82\xAC")
                                .Data;
    const std::vector<uint8_t> image = SaveFormat::Serialize(data);
    const size_t content = SaveFormat::ContentLength(data);
    size_t failures = 0;
    // Includes the full length, so the uncut image is parsed as well.
    for (size_t length = 0; length <= image.size(); ++length) {
        SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
        DataSource out;
        std::string error;
        if (SaveFormat::TryParse(std::span(image.data(), length), out, &error)) {
            ExpectWholeTables(out);
            // From the content length on only padding is missing, so nothing may be lost. Shorter
            // cuts that still parse just have to give whole tables.
            if (length >= content) ExpectSameTables(data, out);
        } else {
            ++failures;
            EXPECT_FALSE(error.empty());
            // `out` was empty before the call and has to stay so, with no tables left over from
            // the part that could be read.
            EXPECT_EQ(DataSource{}, out);
        }
    }
    // With 0 to 299 of its bytes present, the 300-byte text fails 300 times. The texts of 5 and 3
    // bytes add 8 more, which takes the total past the limit.
    EXPECT_GT(failures, 300u);  // every cut inside the long text fails
}

TEST(SaveFormatTest, RandomBytesParseToWholeTablesOrAReportedFailure) {
    std::mt19937_64 rng(99);
    size_t failures = 0, successes = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> bytes(rng() % 600);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(rng());
        // Random counts are mostly large and use up the input long before the texts. Six zero
        // counts make byte 12 the start of the string table, and the size check leaves at least
        // one byte after its count.
        if (i % 3 == 0 && bytes.size() > 14)
            std::fill(bytes.begin(), bytes.begin() + 12, 0);  // reach the texts
        DataSource out;
        std::string error;
        if (SaveFormat::TryParse(bytes, out, &error)) {
            ++successes;
            ExpectWholeTables(out);
            // Images are compared instead of tables because random bytes can form NaN, which is
            // not equal to itself. Texts were repaired by the first parse, so another round trip
            // must not alter them.
            EXPECT_EQ(SaveFormat::Serialize(out),
                      SaveFormat::Serialize(SaveFormat::Parse(SaveFormat::Serialize(out))));
        } else {
            ++failures;
            EXPECT_FALSE(error.empty());
        }
    }
    // Both outcomes have to occur, or one branch of the loop would have checked nothing.
    EXPECT_GT(failures, 0u);
    EXPECT_GT(successes, 0u);
}

TEST(SaveFormatTest, SerializingRefusesCountsBeyondTheArrays) {
    DataSource data = TableBuilder().Int(1, 1).Data;
    // The count now promises an entry the arrays do not have, and Serialize must throw instead of
    // reading past their end.
    data.CountInts = 2;
    EXPECT_THROW(SaveFormat::Serialize(data), SaveFormatError);

    // A count below the arrays' length writes only `count` entries.
    DataSource shorter = TableBuilder().Int(1, 1).Int(2, 2).Data;
    shorter.CountInts = 1;
    EXPECT_EQ(TableBuilder().Int(1, 1).Data, SaveFormat::Parse(SaveFormat::Serialize(shorter)));
}

TEST(SaveFormatTest, TextsThatAreNotUtf8AreWrittenAndReadRepaired) {
    DataSource data;
    data.CountString = 1;
    data.StringIds = {1};
    // The literal is split because a hex escape takes every hex digit that follows, so a b
    // directly after \xFF would become part of the escape.
    data.Strings = {
        "a\xFF"
        "b"};
    const DataSource written = SaveFormat::Parse(SaveFormat::Serialize(data));
    EXPECT_EQ(
        "a\xEF\xBF\xBD"
        "b",
        written.Strings.at(0));

    // Bytes in a file that are not UTF-8 are repaired on reading.
    const std::vector<uint8_t> image = Concat({Zeros(12), Bytes({0x01, 0x00, 0x02, 0xC3, 0x28, 0x07, 0x00})});
    // 0xC3 opens a two-byte character, but 0x28 is a plain parenthesis and cannot continue it.
    // Only the first byte is replaced and the parenthesis stays. The length prefix of 2 counts the
    // bytes in the file, not those of the repaired text.
    EXPECT_EQ("\xEF\xBF\xBD(", SaveFormat::Parse(image).Strings.at(0));
}

}  // namespace
}  // namespace haul::framework
