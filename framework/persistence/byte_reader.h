#pragma once
// Typed readers over one loaded byte image. All readers of one parse share a ByteCursor, so every read
// advances the same position. A fixed-width value whose bytes are not all present reads as 0 and consumes
// nothing; a text reads as empty when no byte is left.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace haul::framework {

struct ByteCursor {
    const uint8_t* Data = nullptr;
    size_t Length = 0;
    size_t Position = 0;

    ByteCursor() = default;
    explicit ByteCursor(std::span<const uint8_t> image) : Data(image.data()), Length(image.size()) {}
    size_t Remaining() const { return Length - Position; }
};

template <class T>
class IByteReader {
public:
    using ValueType = T;
    virtual ~IByteReader() = default;
    virtual T Read() = 0;
    virtual bool IsAbleToRead() const = 0;
};

// Little-endian fixed-width value of T's size; T is an integer or an IEEE 754 type.
template <class T>
class FixedWidthReader : public IByteReader<T> {
public:
    static constexpr size_t kWidth = sizeof(T);

    explicit FixedWidthReader(ByteCursor& cursor) : _reader(cursor) {}

    bool IsAbleToRead() const override { return _reader.Position + kWidth <= _reader.Length; }

    T Read() override {
        if (!IsAbleToRead()) return T{};
        T value;
        const uint8_t* p = _reader.Data + _reader.Position;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, p, kWidth);
        } else {
            using Bits = std::conditional_t<kWidth == 2, uint16_t,
                                            std::conditional_t<kWidth == 4, uint32_t, uint64_t>>;
            Bits bits = 0;
            for (size_t i = 0; i < kWidth; ++i)
                bits |= static_cast<Bits>(p[i]) << (8 * i);
            std::memcpy(&value, &bits, kWidth);
        }
        _reader.Position += kWidth;
        return value;
    }

protected:
    ByteCursor& _reader;
};

class UShortReader final : public FixedWidthReader<uint16_t> {
    using FixedWidthReader::FixedWidthReader;
};
class IntReader final : public FixedWidthReader<int32_t> {
    using FixedWidthReader::FixedWidthReader;
};
class UIntReader final : public FixedWidthReader<uint32_t> {
    using FixedWidthReader::FixedWidthReader;
};
class LongReader final : public FixedWidthReader<int64_t> {
    using FixedWidthReader::FixedWidthReader;
};
class ULongReader final : public FixedWidthReader<uint64_t> {
    using FixedWidthReader::FixedWidthReader;
};
class FloatReader final : public FixedWidthReader<float> {
    using FixedWidthReader::FixedWidthReader;
};
class DoubleReader final : public FixedWidthReader<double> {
    using FixedWidthReader::FixedWidthReader;
};

// A text: its UTF-8 byte count as a 7-bit-group varint (at most five bytes), then the bytes. A prefix that
// runs past the end of the image, takes more than five bytes, or announces more bytes than remain throws
// SaveFormatError: a half-read text would leave the tables it belongs to partial. Invalid UTF-8 comes back
// with each invalid sequence replaced by U+FFFD.
class StringReader final : public IByteReader<std::string> {
public:
    explicit StringReader(ByteCursor& cursor) : _reader(cursor) {}

    bool IsAbleToRead() const override { return _reader.Position < _reader.Length; }
    std::string Read() override;

private:
    ByteCursor& _reader;
};

}  // namespace haul::framework
