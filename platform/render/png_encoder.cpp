#include "platform/render/png_encoder.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/render/deflate.h"

namespace haul::render {
namespace {

constexpr size_t kChannels = 3;

enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kPaeth = 4 };

// The predictor of the Paeth filter: of the left, upper and upper-left bytes, the one nearest to
// left + upper - upper-left (ties to the left, then to the upper one).
inline int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// A filtered row's cost: the sum of its bytes read as signed, the usual guess of how well it compresses.
inline uint32_t Cost(const uint8_t* row, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<uint32_t>(std::abs(static_cast<int>(static_cast<int8_t>(row[i]))));
    return sum;
}

// Writes the row under the filter that costs least of Sub, Up and Paeth (`scratch`: room for three rows).
void FilterRow(const uint8_t* row, const uint8_t* above, size_t n, uint8_t* out, uint8_t* scratch) {
    uint8_t* const sub = scratch;
    uint8_t* const up = scratch + n;
    uint8_t* const paeth = scratch + 2 * n;
    for (size_t i = 0; i < kChannels && i < n; ++i) {
        sub[i] = row[i];
        up[i] = static_cast<uint8_t>(row[i] - above[i]);
        paeth[i] =
            static_cast<uint8_t>(row[i] - above[i]);  // the predictor of the first pixel is the upper one
    }
    for (size_t i = kChannels; i < n; ++i) {
        const int a = row[i - kChannels], b = above[i], c = above[i - kChannels], x = row[i];
        sub[i] = static_cast<uint8_t>(x - a);
        up[i] = static_cast<uint8_t>(x - b);
        paeth[i] = static_cast<uint8_t>(x - Paeth(a, b, c));
    }
    const uint32_t costs[3] = {Cost(sub, n), Cost(up, n), Cost(paeth, n)};
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (costs[k] < costs[best]) best = k;
    constexpr Filter kFilters[3] = {kSub, kUp, kPaeth};
    out[0] = kFilters[best];
    std::memcpy(out + 1, scratch + static_cast<size_t>(best) * n, n);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Finishes the chunk opened at `lengthAt`, whose data ends `out`: its length goes into the room left for it,
// and the CRC of its type and data after the data.
void CloseChunk(std::vector<uint8_t>& out, size_t lengthAt) {
    const size_t dataStart = lengthAt + 8;
    const auto length = static_cast<uint32_t>(out.size() - dataStart);
    for (int k = 0; k < 4; ++k)
        out[lengthAt + static_cast<size_t>(k)] = static_cast<uint8_t>(length >> (24 - 8 * k));
    PutU32(out, Crc32(std::span<const uint8_t>(out).subspan(lengthAt + 4, length + 4)));
}

// Starts a chunk: room for its length, then its type. Returns where it starts.
size_t OpenChunk(std::vector<uint8_t>& out, std::string_view type) {
    const size_t at = out.size();
    PutU32(out, 0);
    out.insert(out.end(), type.begin(), type.end());
    return at;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() / 4 / static_cast<size_t>(width) < static_cast<size_t>(height))
        throw std::invalid_argument("EncodePng: no image of that size in the pixels given");
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    const size_t n = w * kChannels;

    // Filtered rows, each after its filter's byte: what the image data compresses.
    std::vector<uint8_t> filtered((n + 1) * h);
    std::vector<uint8_t> rows(2 * n, 0);  // this row and the one above it, as RGB
    std::vector<uint8_t> scratch(3 * n);
    uint8_t* row = rows.data();
    uint8_t* above = rows.data() + n;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* source = rgba.data() + y * w * 4;
        for (size_t x = 0; x < w; ++x) {
            row[x * 3 + 0] = source[x * 4 + 0];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 2];
        }
        FilterRow(row, above, n, filtered.data() + y * (n + 1), scratch.data());
        std::swap(row, above);
    }

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const size_t header = OpenChunk(png, "IHDR");
    PutU32(png, static_cast<uint32_t>(width));
    PutU32(png, static_cast<uint32_t>(height));
    png.insert(png.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, RGB, deflate, adaptive filters, no interlace
    CloseChunk(png, header);
    const size_t data = OpenChunk(png, "IDAT");
    AppendZlib(filtered, png);
    CloseChunk(png, data);
    CloseChunk(png, OpenChunk(png, "IEND"));
    return png;
}

}  // namespace haul::render
