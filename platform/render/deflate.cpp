// DEFLATE
//
// [SECTION] Tables of the format
// [SECTION] Checksums
// [SECTION] Huffman codes
// [SECTION] Blocks
// [SECTION] Matching

#include "platform/render/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace haul::render {
namespace {

// Words are read and written as they lie in memory: the least significant byte is the first one.
static_assert(std::endian::native == std::endian::little);

// [SECTION] Tables of the format

constexpr int kLiteralCodes = 286;  // 0..255 bytes, 256 the end of a block, 257..285 lengths
constexpr int kDistanceCodes = 30;
constexpr int kLengthCodes = 19;  // the code of the code lengths
constexpr int kEndOfBlock = 256;
constexpr int kMaxBits = 15;
constexpr int kMaxLengthBits = 7;
constexpr int kMinMatch = 4;  // what the hash looks at; DEFLATE itself allows 3
constexpr int kMaxMatch = 258;
constexpr uint32_t kWindow = 32768;

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the lengths of the code-length code.
constexpr std::array<uint8_t, kLengthCodes> kLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                            11, 4,  12, 3, 13, 2, 14, 1, 15};

struct Tables {
    std::array<uint8_t, kMaxMatch + 1> lengthCode{};  // by match length: index into kLengthBase
    std::array<uint8_t, 512> distanceCode{};  // by distance - 1 below 256, then by (distance - 1) >> 7
    std::array<uint32_t, 256> crc{};

    Tables() {
        for (int code = 0; code < 29; ++code)
            for (int length = kLengthBase[code]; length < kLengthBase[code] + (1 << kLengthExtra[code]);
                 ++length)
                if (length <= kMaxMatch) lengthCode[length] = static_cast<uint8_t>(code);
        lengthCode[kMaxMatch] = 28;  // 258 has a code of its own, not 284 with all extra bits set
        for (int code = 0; code < 30; ++code) {
            for (int d = kDistanceBase[code]; d < kDistanceBase[code] + (1 << kDistanceExtra[code]); ++d) {
                const int at = d - 1 < 256 ? d - 1 : 256 + ((d - 1) >> 7);
                distanceCode[static_cast<size_t>(at)] = static_cast<uint8_t>(code);
            }
        }
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc[n] = c;
        }
    }
};
const Tables kTables;

int DistanceCode(uint32_t distance) {
    const uint32_t d = distance - 1;
    return kTables.distanceCode[d < 256 ? d : 256 + (d >> 7)];
}

uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace

// [SECTION] Checksums

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    crc = ~crc;
    for (uint8_t b : bytes)
        crc = kTables.crc[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler) {
    constexpr uint32_t kMod = 65521;
    constexpr size_t kRun = 5552;  // the most bytes before the sums can overflow 32 bits
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        const size_t run = std::min(n, kRun);
        for (size_t i = 0; i < run; ++i) {
            a += p[i];
            b += a;
        }
        a %= kMod;
        b %= kMod;
        p += run;
        n -= run;
    }
    return (b << 16) | a;
}

namespace {

// [SECTION] Huffman codes

// Code lengths of at most `maxBits` for the symbols with their frequencies: the optimal lengths, with the
// longest ones shortened if they are too long (then moved to the least frequent symbols, which keeps the code
// complete). A code of one symbol gets a second one, as inflaters expect complete codes.
void BuildLengths(const uint32_t* frequency, int count, int maxBits, uint8_t* lengths) {
    std::fill(lengths, lengths + count, uint8_t{0});
    std::array<uint16_t, kLiteralCodes> symbols{};
    int used = 0;
    for (int s = 0; s < count; ++s)
        if (frequency[s]) symbols[static_cast<size_t>(used++)] = static_cast<uint16_t>(s);
    if (used < 2) {  // none (a block without matches has no distances) or one: a complete code of two
        if (used == 0) symbols[0] = 0;
        lengths[symbols[0]] = 1;
        lengths[symbols[0] == 0 ? 1 : 0] = 1;
        return;
    }
    std::stable_sort(symbols.begin(), symbols.begin() + used,
                     [&](uint16_t a, uint16_t b) { return frequency[a] < frequency[b]; });

    // The tree from the sorted leaves with two queues: leaves in order, and the inner nodes in the order they
    // are made (which is also by weight).
    std::array<uint64_t, 2 * kLiteralCodes> weight{};
    std::array<int, 2 * kLiteralCodes> parent{};
    for (int i = 0; i < used; ++i)
        weight[static_cast<size_t>(i)] = frequency[symbols[static_cast<size_t>(i)]];
    int leaf = 0, inner = used, next = used;
    const auto take = [&]() {
        if (leaf < used &&
            (inner >= next || weight[static_cast<size_t>(leaf)] <= weight[static_cast<size_t>(inner)]))
            return leaf++;
        return inner++;
    };
    for (; next < 2 * used - 1; ++next) {
        const int a = take(), b = take();
        weight[static_cast<size_t>(next)] = weight[static_cast<size_t>(a)] + weight[static_cast<size_t>(b)];
        parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(b)] = next;
    }
    std::array<int, 2 * kLiteralCodes> depth{};
    const int root = 2 * used - 2;
    depth[static_cast<size_t>(root)] = 0;
    std::array<int, 64> perLength{};
    for (int node = root - 1; node >= 0; --node) {
        depth[static_cast<size_t>(node)] = depth[static_cast<size_t>(parent[static_cast<size_t>(node)])] + 1;
        if (node < used) ++perLength[static_cast<size_t>(std::min(depth[static_cast<size_t>(node)], 63))];
    }

    // Too long: fold everything longer into maxBits, then, while the code is over-full, take one code of
    // maxBits away and split a shorter one into two of the next length.
    int overLong = 0;
    for (int bits = maxBits + 1; bits < 64; ++bits) {
        overLong += perLength[static_cast<size_t>(bits)];
        perLength[static_cast<size_t>(bits)] = 0;
    }
    if (overLong) {
        perLength[static_cast<size_t>(maxBits)] += overLong;
        uint64_t total = 0;
        for (int bits = 1; bits <= maxBits; ++bits)
            total += static_cast<uint64_t>(perLength[static_cast<size_t>(bits)]) << (maxBits - bits);
        while (total > (uint64_t{1} << maxBits)) {
            --perLength[static_cast<size_t>(maxBits)];
            for (int bits = maxBits - 1; bits > 0; --bits) {
                if (perLength[static_cast<size_t>(bits)]) {
                    --perLength[static_cast<size_t>(bits)];
                    perLength[static_cast<size_t>(bits + 1)] += 2;
                    break;
                }
            }
            --total;
        }
    }
    // The longest codes go to the least frequent symbols.
    int s = 0;
    for (int bits = maxBits; bits > 0; --bits)
        for (int k = 0; k < perLength[static_cast<size_t>(bits)]; ++k)
            lengths[symbols[static_cast<size_t>(s++)]] = static_cast<uint8_t>(bits);
}

// The canonical codes of the lengths, bit-reversed: DEFLATE sends a code's first bit first, and the bit
// writer fills bytes from their low end.
void BuildCodes(const uint8_t* lengths, int count, uint16_t* codes) {
    std::array<uint16_t, kMaxBits + 2> perLength{};
    for (int s = 0; s < count; ++s)
        ++perLength[lengths[s]];
    perLength[0] = 0;
    std::array<uint16_t, kMaxBits + 2> nextCode{};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + perLength[static_cast<size_t>(bits - 1)]) << 1;
        nextCode[static_cast<size_t>(bits)] = static_cast<uint16_t>(code);
    }
    for (int s = 0; s < count; ++s) {
        const int bits = lengths[s];
        if (!bits) {
            codes[s] = 0;
            continue;
        }
        uint32_t c = nextCode[static_cast<size_t>(bits)]++;
        uint32_t reversed = 0;
        for (int k = 0; k < bits; ++k, c >>= 1)
            reversed = (reversed << 1) | (c & 1);
        codes[s] = static_cast<uint16_t>(reversed);
    }
}

// [SECTION] Blocks

// Bits into bytes, least significant bit first, into a buffer with room made ahead by the caller.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : _out(out) {}

    // Makes sure that `bytes` more can be written.
    void Reserve(size_t bytes) {
        if (_out.size() - _at < bytes + 8) _out.resize(std::max(_out.size() * 2, _at + bytes + 8));
    }
    // At most 32 bits.
    void Put(uint32_t value, int bits) {
        _bits |= static_cast<uint64_t>(value) << _count;
        _count += bits;
        if (_count >= 32) {
            const auto word = static_cast<uint32_t>(_bits);
            std::memcpy(_out.data() + _at, &word, 4);
            _at += 4;
            _bits >>= 32;
            _count -= 32;
        }
    }
    // Pads to a whole byte and hands the bytes over: the buffer ends where the bits do.
    void Finish() {
        while (_count > 0) {
            _out[_at++] = static_cast<uint8_t>(_bits);
            _bits >>= 8;
            _count -= 8;
        }
        _count = 0;
        _bits = 0;
        _out.resize(_at);
    }
    size_t Size() const { return _at; }

private:
    std::vector<uint8_t>& _out;
    size_t _at = 0;
    uint64_t _bits = 0;
    int _count = 0;
};

// A literal byte, or a match: bit 31 set, the length - 3 in bits 15..22, the distance - 1 in bits 0..14.
using Symbol = uint32_t;
constexpr Symbol kMatchBit = 0x80000000u;

class BlockWriter {
public:
    explicit BlockWriter(BitWriter& bits) : _bits(bits) { _symbols.reserve(kBlockSymbols); }

    static constexpr size_t kBlockSymbols = 1 << 15;

    void Literal(uint8_t byte) {
        _symbols.push_back(byte);
        ++_literalFrequency[byte];
    }
    void Match(uint32_t length, uint32_t distance) {
        _symbols.push_back(kMatchBit | ((length - 3) << 15) | (distance - 1));
        ++_literalFrequency[257 + kTables.lengthCode[length]];
        ++_distanceFrequency[DistanceCode(distance)];
    }
    bool Full() const { return _symbols.size() >= kBlockSymbols; }

    // Writes the symbols gathered so far as one block with codes of its own.
    void Flush(bool last) {
        _literalFrequency[kEndOfBlock] = 1;
        uint8_t literalLengths[kLiteralCodes];
        uint8_t distanceLengths[kDistanceCodes];
        BuildLengths(_literalFrequency.data(), kLiteralCodes, kMaxBits, literalLengths);
        BuildLengths(_distanceFrequency.data(), kDistanceCodes, kMaxBits, distanceLengths);
        uint16_t literalCodes[kLiteralCodes];
        uint16_t distanceCodes[kDistanceCodes];
        BuildCodes(literalLengths, kLiteralCodes, literalCodes);
        BuildCodes(distanceLengths, kDistanceCodes, distanceCodes);

        // The block needs at most 15 + 5 + 15 + 13 bits a symbol, plus its header.
        _bits.Reserve(_symbols.size() * 6 + 1024);
        _bits.Put(last ? 1 : 0, 1);
        _bits.Put(2, 2);  // dynamic Huffman codes
        WriteCodeLengths(literalLengths, distanceLengths);
        for (Symbol s : _symbols) {
            if (!(s & kMatchBit)) {
                _bits.Put(literalCodes[s], literalLengths[s]);
                continue;
            }
            const uint32_t length = ((s >> 15) & 0xFF) + 3;
            const uint32_t distance = (s & 0x7FFF) + 1;
            const int lc = kTables.lengthCode[length];
            _bits.Put(literalCodes[257 + lc], literalLengths[257 + lc]);
            if (kLengthExtra[static_cast<size_t>(lc)])
                _bits.Put(length - kLengthBase[static_cast<size_t>(lc)],
                          kLengthExtra[static_cast<size_t>(lc)]);
            const int dc = DistanceCode(distance);
            _bits.Put(distanceCodes[dc], distanceLengths[dc]);
            if (kDistanceExtra[static_cast<size_t>(dc)])
                _bits.Put(distance - kDistanceBase[static_cast<size_t>(dc)],
                          kDistanceExtra[static_cast<size_t>(dc)]);
        }
        _bits.Put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
        _symbols.clear();
        _literalFrequency.fill(0);
        _distanceFrequency.fill(0);
    }

private:
    // The header's code lengths: both codes' lengths as one run-length coded sequence, in a code of its own.
    void WriteCodeLengths(const uint8_t* literalLengths, const uint8_t* distanceLengths) {
        int literals = kLiteralCodes;
        while (literals > 257 && !literalLengths[literals - 1])
            --literals;
        int distances = kDistanceCodes;
        while (distances > 1 && !distanceLengths[distances - 1])
            --distances;
        uint8_t sequence[kLiteralCodes + kDistanceCodes];
        std::memcpy(sequence, literalLengths, static_cast<size_t>(literals));
        std::memcpy(sequence + literals, distanceLengths, static_cast<size_t>(distances));
        const int total = literals + distances;

        // Each entry: the symbol (0..18) in the low byte, its extra value above.
        uint16_t runs[kLiteralCodes + kDistanceCodes];
        int runCount = 0;
        std::array<uint32_t, kLengthCodes> frequency{};
        const auto emit = [&](int symbol, int extra) {
            runs[runCount++] = static_cast<uint16_t>(symbol | (extra << 8));
            ++frequency[static_cast<size_t>(symbol)];
        };
        for (int i = 0; i < total;) {
            const uint8_t length = sequence[i];
            int run = 1;
            while (i + run < total && sequence[i + run] == length)
                ++run;
            i += run;
            if (length == 0) {
                while (run >= 11) {
                    const int r = std::min(run, 138);
                    emit(18, r - 11);
                    run -= r;
                }
                if (run >= 3) {
                    emit(17, run - 3);
                    run = 0;
                }
            } else {
                emit(length, 0);
                --run;
                while (run >= 3) {
                    const int r = std::min(run, 6);
                    emit(16, r - 3);
                    run -= r;
                }
            }
            for (; run > 0; --run)
                emit(length, 0);
        }

        uint8_t lengths[kLengthCodes];
        uint16_t codes[kLengthCodes];
        BuildLengths(frequency.data(), kLengthCodes, kMaxLengthBits, lengths);
        BuildCodes(lengths, kLengthCodes, codes);
        int written = kLengthCodes;
        while (written > 4 && !lengths[kLengthOrder[static_cast<size_t>(written - 1)]])
            --written;
        _bits.Put(static_cast<uint32_t>(literals - 257), 5);
        _bits.Put(static_cast<uint32_t>(distances - 1), 5);
        _bits.Put(static_cast<uint32_t>(written - 4), 4);
        for (int k = 0; k < written; ++k)
            _bits.Put(lengths[kLengthOrder[static_cast<size_t>(k)]], 3);
        for (int k = 0; k < runCount; ++k) {
            const int symbol = runs[k] & 0xFF;
            const uint32_t extra = runs[k] >> 8;
            _bits.Put(codes[symbol], lengths[symbol]);
            if (symbol == 16) _bits.Put(extra, 2);
            if (symbol == 17) _bits.Put(extra, 3);
            if (symbol == 18) _bits.Put(extra, 7);
        }
    }

    BitWriter& _bits;
    std::vector<Symbol> _symbols;
    std::array<uint32_t, kLiteralCodes> _literalFrequency{};
    std::array<uint32_t, kDistanceCodes> _distanceFrequency{};
};

// [SECTION] Matching

constexpr int kHashBits = 15;

uint32_t Hash(uint32_t fourBytes) {
    return (fourBytes * 2654435761u) >> (32 - kHashBits);
}

// How far the bytes at `later` repeat those at `earlier`, whose first kMinMatch agree; at most `most`.
size_t MatchLength(const uint8_t* earlier, const uint8_t* later, size_t most) {
    size_t length = kMinMatch;
    for (; length + 8 <= most; length += 8) {
        const uint64_t differ = Load64(later + length) ^ Load64(earlier + length);
        if (differ) return length + static_cast<size_t>(__builtin_ctzll(differ)) / 8;
    }
    while (length < most && later[length] == earlier[length])
        ++length;
    return length;
}

// Greedy: at each place the one earlier place with the same hash is tried; a match is taken as long as it
// goes, and the places it covers are not hashed (on filtered pictures most matches are long runs).
void Compress(std::span<const uint8_t> data, BitWriter& bits) {
    BlockWriter block(bits);
    std::vector<uint32_t> head(size_t{1} << kHashBits, 0);  // the last place with the hash, + 1 (0: none)
    const uint8_t* const d = data.data();
    const size_t n = data.size();
    size_t p = 0;
    while (p + kMinMatch <= n) {
        if (block.Full()) block.Flush(false);
        const uint32_t four = Load32(d + p);
        uint32_t& slot = head[Hash(four)];
        const size_t candidate = slot;
        slot = static_cast<uint32_t>(p + 1);
        if (candidate && p - (candidate - 1) <= kWindow && Load32(d + candidate - 1) == four) {
            const size_t from = candidate - 1;
            const size_t length = MatchLength(d + from, d + p, std::min<size_t>(kMaxMatch, n - p));
            block.Match(static_cast<uint32_t>(length), static_cast<uint32_t>(p - from));
            p += length;
        } else {
            block.Literal(d[p]);
            ++p;
        }
    }
    for (; p < n; ++p) {
        if (block.Full()) block.Flush(false);
        block.Literal(d[p]);
    }
    block.Flush(true);
}

}  // namespace

void AppendZlib(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
    std::vector<uint8_t> stream;
    stream.resize(data.size() / 2 + 1024);
    BitWriter bits(stream);
    bits.Put(0x78, 8);  // deflate with a 32 KiB window
    bits.Put(0x01, 8);  // the fastest level; the two bytes are a multiple of 31
    Compress(data, bits);
    bits.Finish();
    const uint32_t adler = Adler32(data);
    out.insert(out.end(), stream.begin(), stream.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(adler >> shift));
}

}  // namespace haul::render
