#include "framework/persistence/save_format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "framework/persistence/byte_reader.h"
#include "framework/persistence/savable_api_utils.h"
#include "framework/persistence/utf8.h"

namespace haul::framework {
namespace {

constexpr size_t kSectionCount = 7;
constexpr uint64_t kMaxTextBytes = (uint64_t{1} << 35) - 1;  // what five 7-bit groups can say
// The same limit for a string's size: none where size_t has 32 bits.
constexpr size_t kMaxTextLength = static_cast<size_t>(std::min<uint64_t>(kMaxTextBytes, SIZE_MAX));

// Runs before anything is sized or written, since the later steps index the arrays by Count alone.
// Arrays longer than the count pass, and their extra elements are not written.
void CheckCounts(const DataSource& data) {
    ForEachTable(data, [](const auto& table) {
        if (table.Count > table.Ids.size() || table.Count > table.Values.size()) {
            throw SaveFormatError(std::string("the ") + table.Name + " table counts " +
                                  std::to_string(table.Count) + " entries but holds " +
                                  std::to_string(table.Ids.size()) + " ids and " +
                                  std::to_string(table.Values.size()) + " values");
        }
    });
}

// Most texts are short and ASCII: check them with a few overlapping word loads before asking for a full UTF-8
// validation.
bool IsAscii(const unsigned char* p, size_t n) {
    const auto load64 = [](const unsigned char* at) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        return word;
    };
    uint64_t any = 0;
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8)
            any |= load64(p + i);
        any |= load64(p + n - 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        any = head | tail;
    } else if (n > 0) {
        any = p[0] | p[n / 2] | p[n - 1];
    }
    return (any & 0x8080808080808080ull) == 0;
}

// The first `count` texts as they go to the file (the originals, or repaired copies when any is not UTF-8),
// and the length of the whole content.
struct Plan {
    // Points either into the source DataSource, which must then outlive the plan, or into
    // `repaired`, whose buffer keeps its address when the plan is moved.
    const std::string* texts = nullptr;
    std::vector<std::string> repaired;
    size_t contentLength = 0;
};

size_t TextBytes(const std::string* texts, size_t count, bool* allValid) {
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string& text = texts[i];
        if (allValid && *allValid &&
            !IsAscii(reinterpret_cast<const unsigned char*>(text.data()), text.size()) && !IsValidUtf8(text))
            *allValid = false;
        if (text.size() > kMaxTextLength) {
            throw SaveFormatError("the text of string entry " + std::to_string(i) +
                                  " is too long for the file (" + std::to_string(text.size()) + " bytes)");
        }
        length += SaveFormat::LengthPrefixSize(text.size()) + text.size() + 2;
    }
    return length;
}

Plan MakePlan(const DataSource& data) {
    CheckCounts(data);
    Plan plan;
    plan.texts = data.Strings.data();
    // Each section starts with a 2-byte count, so seven empty tables still take 14 bytes.
    size_t length = 2 * kSectionCount;
    ForEachTable(data, [&](const auto& table) {
        using T = typename std::remove_cvref_t<decltype(table)>::ValueType;
        // Each number brings its 2-byte id: three 4-byte values add 3 * (4 + 2) = 18.
        if constexpr (!std::is_same_v<T, std::string>) length += size_t{table.Count} * (sizeof(T) + 2);
    });
    bool allValid = true;
    size_t textLength = TextBytes(plan.texts, data.CountString, &allValid);
    if (!allValid) {
        plan.repaired.reserve(data.CountString);
        // One bad text causes all of them to be copied, because the plan has a single array to
        // point at; valid ones come through unchanged.
        for (size_t i = 0; i < data.CountString; ++i)
            plan.repaired.push_back(SanitizeUtf8(data.Strings[i]));
        plan.texts = plan.repaired.data();
        // Repair changes lengths, since one stray byte becomes a three-byte replacement, so the
        // first sum no longer holds.
        textLength = TextBytes(plan.texts, data.CountString, nullptr);
    }
    plan.contentLength = length + textLength;
    return plan;
}

// Keeps only a write position, no end, so the buffer must already have the length MakePlan
// computed.
class Writer {
public:
    explicit Writer(uint8_t* out) : _p(out) {}

    void U16(uint16_t v) {
        _p[0] = static_cast<uint8_t>(v);
        _p[1] = static_cast<uint8_t>(v >> 8);
        _p += 2;
    }

    template <class T>
    void Block(const T* values, size_t count) {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::endian::native == std::endian::little) {
            // An empty vector may hand out a null pointer, which memcpy must not get even for zero
            // bytes.
            if (count > 0) std::memcpy(_p, values, count * sizeof(T));
            _p += count * sizeof(T);
        } else {
            using Bits = std::conditional_t<sizeof(T) == 2, uint16_t,
                                            std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
            for (size_t i = 0; i < count; ++i) {
                Bits bits;
                std::memcpy(&bits, &values[i], sizeof(T));
                for (size_t b = 0; b < sizeof(T); ++b)
                    *_p++ = static_cast<uint8_t>(bits >> (8 * b));
            }
        }
    }

    void Text(const std::string& text) {
        uint64_t length = text.size();
        // Seven bits per byte, with the top bit saying that more follow: 300 is written as 0xAC,
        // 0x02.
        while (length >= 0x80) {
            *_p++ = static_cast<uint8_t>(length | 0x80);
            length >>= 7;
        }
        *_p++ = static_cast<uint8_t>(length);
        if (!text.empty()) std::memcpy(_p, text.data(), text.size());
        _p += text.size();
    }

private:
    uint8_t* _p;
};

// The values of type T that lie one after another in an image of a little-endian machine's bytes, whatever
// their alignment: a vector is made straight from them, each element written once (a vector of zeros
// overwritten by a copy writes it twice).
template <class T>
class ImageValues {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T;

    explicit ImageValues(const uint8_t* at) : _at(at) {}
    T operator*() const {
        T value;
        std::memcpy(&value, _at, sizeof(T));
        return value;
    }
    T operator[](difference_type n) const { return *(*this + n); }
    ImageValues& operator++() {
        _at += sizeof(T);
        return *this;
    }
    ImageValues operator++(int) {
        ImageValues before = *this;
        ++*this;
        return before;
    }
    ImageValues& operator--() {
        _at -= sizeof(T);
        return *this;
    }
    ImageValues& operator+=(difference_type n) {
        _at += n * static_cast<difference_type>(sizeof(T));
        return *this;
    }
    friend ImageValues operator+(ImageValues i, difference_type n) { return i += n; }
    friend difference_type operator-(ImageValues a, ImageValues b) {
        return (a._at - b._at) / static_cast<difference_type>(sizeof(T));
    }
    friend auto operator<=>(ImageValues, ImageValues) = default;

private:
    const uint8_t* _at;
};

// `count` fixed-width values: straight from the image when all their bytes are there, else one by one through
// the reader so that missing values read as 0 and consume nothing.
template <class Reader>
std::vector<typename Reader::ValueType> ReadBlock(ByteCursor& cursor, Reader& reader, uint16_t count) {
    using T = typename Reader::ValueType;
    if constexpr (std::endian::native == std::endian::little) {
        const size_t bytes = size_t{count} * sizeof(T);
        if (cursor.Position + bytes <= cursor.Length) {
            const ImageValues<T> first(cursor.Data + cursor.Position);
            cursor.Position += bytes;
            return std::vector<T>(first, first + count);
        }
    }
    return SavableAPIUtils::Create(count, reader);
}

// What a string holds without allocating (its small-string buffer), at the least.
constexpr size_t kShortText = 15;

// `count` texts. The common text, ASCII with a one-byte length prefix that fits, is made right here; any other
// (a longer prefix, bytes that are not ASCII, a prefix or text cut off by the end) goes through the reader,
// which has the last word on them.
std::vector<std::string> ReadTexts(ByteCursor& cursor, StringReader& reader, uint16_t count) {
    std::vector<std::string> texts;
    texts.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t at = cursor.Position;
        if (at < cursor.Length) {
            const uint8_t length = cursor.Data[at];
            const unsigned char* bytes = cursor.Data + at + 1;
            if (length < 0x80 && length <= cursor.Length - at - 1 && IsAscii(bytes, length)) {
                if (length <= kShortText && kShortText <= cursor.Length - at - 1) {
                    // A copy of a fixed size is a few moves; one of any size is a loop or a call, which costs
                    // more than the rest of a short text's reading.
                    texts.emplace_back(reinterpret_cast<const char*>(bytes), kShortText).resize(length);
                } else {
                    texts.emplace_back(reinterpret_cast<const char*>(bytes), length);
                }
                cursor.Position = at + 1 + length;
                continue;
            }
        }
        texts.push_back(reader.Read());
    }
    return texts;
}

}  // namespace

// 0 to 127 need one byte, 128 needs two. Must agree with the loop in Writer::Text.
size_t SaveFormat::LengthPrefixSize(uint64_t byteCount) {
    size_t size = 1;
    while (byteCount >= 0x80) {
        byteCount >>= 7;
        ++size;
    }
    return size;
}

// 0 and 256 both give 256, while 257 gives 512.
size_t SaveFormat::PaddedLength(size_t contentLength) {
    size_t length = 256;
    while (length < contentLength)
        length *= 2;
    return length;
}

size_t SaveFormat::ContentLength(const DataSource& data) {
    return MakePlan(data).contentLength;
}

std::vector<uint8_t> SaveFormat::Serialize(const DataSource& data) {
    const Plan plan = MakePlan(data);
    std::vector<uint8_t> image(PaddedLength(plan.contentLength));  // zero-filled: the padding
    Writer out(image.data());
    ForEachTable(data, [&](const auto& table) {
        using T = typename std::remove_cvref_t<decltype(table)>::ValueType;
        out.U16(table.Count);
        if constexpr (std::is_same_v<T, std::string>) {
            // Texts come from the plan, not from the table, because the buffer was sized for the
            // plan's possibly repaired copies.
            for (size_t i = 0; i < table.Count; ++i)
                out.Text(plan.texts[i]);
        } else {
            out.Block(table.Values.data(), table.Count);
        }
        out.Block(table.Ids.data(), table.Count);
    });
    return image;
}

DataSource SaveFormat::Parse(std::span<const uint8_t> image) {
    ByteCursor cursor(image);
    UShortReader ushorts(cursor);
    IntReader ints(cursor);
    UIntReader uints(cursor);
    LongReader longs(cursor);
    ULongReader ulongs(cursor);
    FloatReader floats(cursor);
    DoubleReader doubles(cursor);
    StringReader strings(cursor);

    DataSource data;
    const auto section = [&](uint16_t& count, std::vector<uint16_t>& ids, auto& values, auto& reader) {
        count = ushorts.Read();
        using T = typename std::remove_reference_t<decltype(reader)>::ValueType;
        if constexpr (std::is_same_v<T, std::string>) {
            values = ReadTexts(cursor, reader, count);
        } else {
            values = ReadBlock(cursor, reader, count);
        }
        ids = ReadBlock(cursor, ushorts, count);
    };
    section(data.CountInts, data.IntIds, data.Ints, ints);
    section(data.CountUInts, data.UIntIds, data.UInts, uints);
    section(data.CountLong, data.LongIds, data.Longs, longs);
    section(data.CountULong, data.ULongIds, data.ULongs, ulongs);
    section(data.CountFloat, data.FloatIds, data.Floats, floats);
    section(data.CountDouble, data.DoubleIds, data.Doubles, doubles);
    section(data.CountString, data.StringIds, data.Strings, strings);
    return data;
}

bool SaveFormat::TryParse(std::span<const uint8_t> image, DataSource& out, std::string* error) {
    try {
        // Parse builds a separate DataSource, so `out` is assigned only after complete success.
        // Exceptions other than SaveFormatError pass through to the caller.
        out = Parse(image);
        return true;
    } catch (const SaveFormatError& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace haul::framework
