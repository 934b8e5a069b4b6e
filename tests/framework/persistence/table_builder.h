/*
 * Supplies the input for the persistence tests: records built by chained calls, byte lists for
 * hand-written images, and random records. TableBuilder sends each typed call through one shared
 * Put, and RandomDataSource fills a builder from the caller's generator. The result is taken from
 * the public Data member.
 */
#pragma once
// Builds DataSource records for tests through the same table operations the store uses.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "framework/persistence/data_source.h"
#include "framework/persistence/savable_api_utils.h"

namespace haul::framework::test {

// Each method returns the builder, so calls can be chained on a temporary and end in .Data. Giving
// an id twice to the same method overwrites its value, while the same id in different tables makes
// separate entries.
struct TableBuilder {
    DataSource Data;

    TableBuilder& Int(uint16_t id, int32_t v) { return Put(Data.CountInts, Data.IntIds, Data.Ints, id, v); }
    TableBuilder& UInt(uint16_t id, uint32_t v) {
        return Put(Data.CountUInts, Data.UIntIds, Data.UInts, id, v);
    }
    TableBuilder& Long(uint16_t id, int64_t v) {
        return Put(Data.CountLong, Data.LongIds, Data.Longs, id, v);
    }
    TableBuilder& ULong(uint16_t id, uint64_t v) {
        return Put(Data.CountULong, Data.ULongIds, Data.ULongs, id, v);
    }
    TableBuilder& Float(uint16_t id, float v) {
        return Put(Data.CountFloat, Data.FloatIds, Data.Floats, id, v);
    }
    TableBuilder& Double(uint16_t id, double v) {
        return Put(Data.CountDouble, Data.DoubleIds, Data.Doubles, id, v);
    }
    TableBuilder& String(uint16_t id, std::string v) {
        return Put(Data.CountString, Data.StringIds, Data.Strings, id, std::move(v));
    }

private:
    // T is deduced from both the value array and v, so the two must agree exactly. The typed
    // methods see to that by converting their argument first.
    template <class T>
    TableBuilder& Put(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id, T v) {
        SavableAPIUtils::Update(count, ids, values, id, std::move(v));
        return *this;
    }
};

// Takes ints so that hex and decimal values can be mixed without casts. Each one is cut to its low
// eight bits.
inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

inline std::vector<uint8_t> Zeros(size_t n) {
    return std::vector<uint8_t>(n, 0);
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Valid UTF-8 of random length (ASCII, 2-, 3- and 4-byte characters), sometimes long enough for a
// multi-byte length prefix.
inline std::string RandomText(std::mt19937_64& rng) {
    static const char* const kPieces[] = {"a",    "Z", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                          "\x7F", "0"};
    std::uniform_int_distribution<int> lengthKind(0, 9);
    const int kind = lengthKind(rng);
    // One text in ten is empty, seven in ten have up to 19 pieces, and the rest have 100 to 299 or
    // 5000 to 5499. A piece is at least one byte, so the longest kind has 5000 bytes or more and
    // needs a length prefix of more than one byte.
    const size_t pieces = kind == 0   ? 0
                          : kind < 8  ? rng() % 20
                          : kind == 8 ? 100 + rng() % 200
                                      : 5000 + rng() % 500;
    std::string text;
    for (size_t i = 0; i < pieces; ++i)
        text += kPieces[rng() % 8];
    return text;
}

// A record whose seven tables hold random entries with unique ids per table; floats and doubles include NaN
// payloads, infinities and negative zero through random bit patterns.
inline DataSource RandomDataSource(std::mt19937_64& rng, size_t maxEntriesPerTable) {
    TableBuilder b;
    // The bound itself can be drawn, and so can 0, which leaves a table empty.
    const auto count = [&] { return rng() % (maxEntriesPerTable + 1); };
    // Ids may repeat. The builder then overwrites the earlier entry, so ids stay unique and a
    // table can end up with fewer entries than were drawn.
    const auto id = [&] { return static_cast<uint16_t>(rng()); };
    // The count is drawn once, in the initializer, and counted down. In the loop condition it
    // would be drawn anew on each pass.
    for (size_t i = count(); i > 0; --i)
        b.Int(id(), static_cast<int32_t>(rng()));
    for (size_t i = count(); i > 0; --i)
        b.UInt(id(), static_cast<uint32_t>(rng()));
    for (size_t i = count(); i > 0; --i)
        b.Long(id(), static_cast<int64_t>(rng()));
    for (size_t i = count(); i > 0; --i)
        b.ULong(id(), rng());
    for (size_t i = count(); i > 0; --i) {
        uint32_t bits = static_cast<uint32_t>(rng());
        float f;
        // Copies the bits unchanged. A conversion from the integer would give ordinary whole
        // numbers and no NaN, infinity or negative zero.
        std::memcpy(&f, &bits, 4);
        b.Float(id(), f);
    }
    for (size_t i = count(); i > 0; --i) {
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, 8);
        b.Double(id(), d);
    }
    for (size_t i = count(); i > 0; --i)
        b.String(id(), RandomText(rng));
    return b.Data;
}

}  // namespace haul::framework::test
