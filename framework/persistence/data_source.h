#pragma once
// The seven typed tables of the key-value store, as one value record. Each table is a count plus two parallel
// arrays: ids[i] is the key of values[i], entries in insertion order. The count is what the file stores; it
// equals the length of both arrays as long as every change goes through SavableAPIUtils.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace haul::framework {

// 65,535: the count field is 16 bits wide.
inline constexpr uint16_t kMaxTableEntries = UINT16_MAX;

struct DataSource {
    uint16_t CountInts = 0;
    uint16_t CountUInts = 0;
    uint16_t CountLong = 0;
    uint16_t CountULong = 0;
    uint16_t CountFloat = 0;
    uint16_t CountDouble = 0;
    uint16_t CountString = 0;

    std::vector<uint16_t> IntIds;
    std::vector<int32_t> Ints;
    std::vector<uint16_t> UIntIds;
    std::vector<uint32_t> UInts;
    std::vector<uint16_t> LongIds;
    std::vector<int64_t> Longs;
    std::vector<uint16_t> ULongIds;
    std::vector<uint64_t> ULongs;
    std::vector<uint16_t> FloatIds;
    std::vector<float> Floats;
    std::vector<uint16_t> DoubleIds;
    std::vector<double> Doubles;
    std::vector<uint16_t> StringIds;
    std::vector<std::string> Strings;

    // Field-wise; float and double values compare as numbers (a NaN never equals itself).
    bool operator==(const DataSource&) const = default;
};

// One table of a DataSource seen through references, so that code which treats all seven alike (serializer,
// parser, tests) can loop over them.
template <class T, class Source>
struct TableRef {
    using ValueType = T;
    const char* Name;
    std::conditional_t<std::is_const_v<Source>, const uint16_t&, uint16_t&> Count;
    std::conditional_t<std::is_const_v<Source>, const std::vector<uint16_t>&, std::vector<uint16_t>&> Ids;
    std::conditional_t<std::is_const_v<Source>, const std::vector<T>&, std::vector<T>&> Values;
};

// Calls fn(table) for the seven tables in file order: int, uint, long, ulong, float, double, string.
template <class Source, class Fn>
requires std::is_same_v<std::remove_const_t<Source>, DataSource>
void ForEachTable(Source& d, Fn&& fn) {
    fn(TableRef<int32_t, Source>{"int", d.CountInts, d.IntIds, d.Ints});
    fn(TableRef<uint32_t, Source>{"uint", d.CountUInts, d.UIntIds, d.UInts});
    fn(TableRef<int64_t, Source>{"long", d.CountLong, d.LongIds, d.Longs});
    fn(TableRef<uint64_t, Source>{"ulong", d.CountULong, d.ULongIds, d.ULongs});
    fn(TableRef<float, Source>{"float", d.CountFloat, d.FloatIds, d.Floats});
    fn(TableRef<double, Source>{"double", d.CountDouble, d.DoubleIds, d.Doubles});
    fn(TableRef<std::string, Source>{"string", d.CountString, d.StringIds, d.Strings});
}

}  // namespace haul::framework
