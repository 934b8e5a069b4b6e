/*
 * Cuts a cell out of a brush atlas and blends it, scaled, into one channel of a target texture.
 * FindSplatCell gives a view into cached alpha data plus the span of non-zero texels in each row;
 * StampSplat samples that view bilinearly and keeps the larger of old and new values. The
 * SplatCache holds both the atlas copies and the scratch tables for sampling. A cell's pointers
 * lead into that cache, so stamp it before looking up another atlas, which may evict or move the
 * entry.
 */
#include "platform/paint/splat_stamp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace haul::paint {

namespace {

// The alpha channel of one atlas, copied out tightly packed. The version and size tell whether the
// copy still matches the texture.
struct AtlasAlpha {
    std::weak_ptr<engine::Texture> texture;
    const engine::Texture* raw = nullptr;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    // Opaque spans of every row within every cell, for the layout they were found for.
    int spanColumns = 0;
    std::vector<int> first, last;  // [row * spanColumns + cell column], cell-local
};

// First and last non-zero entries of `count` bytes (first > last when all are zero).
void FindSpan(const uint8_t* row, int count, int& first, int& last) {
    // These starting values mark an empty row and let callers merge two rows with min and max. The
    // bytes 0, 0, 9, 4, 0 give 2 and 3.
    first = count;
    last = -1;
    for (int x = 0; x < count; ++x) {
        if (row[x] == 0) continue;
        first = std::min(first, x);
        last = x;
    }
}

constexpr size_t kCachedAtlases = 4;

AtlasAlpha& AlphaOf(std::vector<AtlasAlpha>& cache, const std::shared_ptr<engine::Texture>& texture) {
    for (AtlasAlpha& entry : cache) {
        // The weak pointer tells a live atlas from a new one that happens to reuse a freed address.
        if (entry.raw == texture.get() && !entry.texture.expired() && entry.version == texture->Version() &&
            entry.width == texture->Width() && entry.height == texture->Height())
            return entry;
    }
    // Also drops an outdated copy of this same texture, so it is held at most once.
    std::erase_if(cache, [&](const AtlasAlpha& e) { return e.texture.expired() || e.raw == texture.get(); });
    // Entries are appended, so the front is the one added longest ago, however recently it was
    // used.
    if (cache.size() >= kCachedAtlases) cache.erase(cache.begin());
    AtlasAlpha entry;
    entry.texture = texture;
    entry.raw = texture.get();
    entry.version = texture->Version();
    entry.width = texture->Width();
    entry.height = texture->Height();
    const size_t count = size_t(entry.width) * size_t(entry.height);
    entry.alpha.resize(count);
    const uint8_t* pixels = texture->Pixels();
    for (size_t i = 0; i < count; ++i)
        entry.alpha[i] = pixels[i * 4 + 3];
    cache.push_back(std::move(entry));
    return cache.back();
}

// A soft disc for brushes without an atlas.
constexpr int kDiscSize = 64;

struct Disc {
    std::vector<uint8_t> alpha;
    std::vector<int> first, last;
};

const Disc& RoundSplat() {
    static const Disc disc = [] {
        constexpr int size = kDiscSize;
        Disc out;
        out.alpha.resize(size_t(size) * size);
        const float r = 0.5f * static_cast<float>(size) - 1.0f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(size);
                const float dy = static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(size);
                // Opaque inside, fading to zero over the last texel: with r = 31, a distance of
                // 30.5 gives 0.5, stored as 128.
                const float edge = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                out.alpha[size_t(y) * size + x] = static_cast<uint8_t>(std::lround(edge * 255.0f));
            }
        out.first.resize(size);
        out.last.resize(size);
        for (int y = 0; y < size; ++y)
            FindSpan(out.alpha.data() + size_t(y) * size, size, out.first[y], out.last[y]);
        return out;
    }();
    return disc;
}

// Where each target texel along one axis samples the cell: the two source indices and the weight of the
// second (0..256), for texels [first, first + count).
struct Taps {
    std::vector<int> lo, hi;
    std::vector<int> weight;
};

// Maps target texel centres to source texel centres; scale is source texels per target texel.
// Indices past the cell's edge are clamped to it, which keeps neighbouring atlas cells from
// bleeding in.
void ComputeTaps(Taps& taps, int first, int count, float start, float scale, int sourceSize) {
    taps.lo.resize(size_t(count));
    taps.hi.resize(size_t(count));
    taps.weight.resize(size_t(count));
    const int last = sourceSize - 1;
    for (int i = 0; i < count; ++i) {
        // Enlarging 4 source texels to 8 from start 0 gives scale 0.5. Target 0 has s = -0.25, so
        // both taps clamp to 0; target 1 has s = 0.25, so it blends texels 0 and 1 with weight 64.
        const float s = (static_cast<float>(first + i) + 0.5f - start) * scale - 0.5f;
        const float f = std::floor(s);
        const int i0 = static_cast<int>(f);
        taps.lo[size_t(i)] = std::clamp(i0, 0, last);
        taps.hi[size_t(i)] = std::clamp(i0 + 1, 0, last);
        taps.weight[size_t(i)] = static_cast<int>((s - f) * 256.0f);
    }
}

}  // namespace

// The tap tables live here so that their storage is reused from stamp to stamp; each stamp
// overwrites them.
struct SplatCache::Data {
    std::vector<AtlasAlpha> atlases;
    Taps columns, rows;
};

SplatCache::SplatCache() : _data(std::make_unique<Data>()) {}
SplatCache::~SplatCache() = default;

SplatCell FindSplatCell(SplatCache& cache, const Brush& brush, int cell) {
    SplatCell out;
    if (!brush.SplatTexture || brush.SplatTexture->Width() <= 0 || brush.SplatTexture->Height() <= 0) {
        const Disc& disc = RoundSplat();
        // Points into a function-local static, so this view does not depend on the cache.
        out.alpha = disc.alpha.data();
        out.stride = out.width = out.height = kDiscSize;
        out.first = disc.first.data();
        out.last = disc.last.data();
        return out;
    }
    AtlasAlpha& atlas = AlphaOf(cache.data().atlases, brush.SplatTexture);
    const int columns = std::max(1, brush.Columns);
    const int rows = std::max(1, brush.Rows);
    const int count = columns * rows;
    // Wraps any index into range, negative ones too: with 16 cells, -1 becomes 15.
    const int index = ((cell % count) + count) % count;
    // Integer division: an atlas 130 texels wide with 4 columns has 32-texel cells, and the last 2
    // texels go unused.
    out.width = std::max(1, atlas.width / columns);
    out.height = std::max(1, atlas.height / rows);
    const int x0 = (index % columns) * out.width;
    const int y0 = (index / columns) * out.height;
    out.stride = atlas.width;
    out.alpha = atlas.alpha.data() + size_t(y0) * atlas.width + x0;
    // Spans are kept for every atlas row, so they depend on the column count but not on the row
    // count. A new entry starts with 0 columns and is therefore filled on first use.
    if (atlas.spanColumns != columns) {
        atlas.spanColumns = columns;
        atlas.first.resize(size_t(atlas.height) * columns);
        atlas.last.resize(size_t(atlas.height) * columns);
        for (int y = 0; y < atlas.height; ++y)
            for (int c = 0; c < columns; ++c) {
                const size_t at = size_t(y) * columns + c;
                const int from = c * out.width;
                FindSpan(atlas.alpha.data() + size_t(y) * atlas.width + from,
                         std::min(out.width, atlas.width - from), atlas.first[at], atlas.last[at]);
            }
    }
    // Spans are read per cell row: one entry every `columns`.
    out.first = atlas.first.data() + size_t(y0) * columns + (index % columns);
    out.last = atlas.last.data() + size_t(y0) * columns + (index % columns);
    out.spanStride = columns;
    return out;
}

void StampSplat(SplatCache& cache, engine::Texture& target, int channel, float centerX, float centerY,
                float width, float height, const SplatCell& cell) {
    // The negated comparisons turn away NaN sizes along with zero and negative ones.
    if (!cell.alpha || channel < 0 || channel > 3 || !(width > 0) || !(height > 0) || !std::isfinite(width) ||
        !std::isfinite(height) || !std::isfinite(centerX) || !std::isfinite(centerY))
        return;
    const int tw = target.Width(), th = target.Height();
    const float left = centerX - 0.5f * width, top = centerY - 0.5f * height;
    // Clip in floating point first: a splat far off the texture must not overflow the integer bounds.
    const float x0f = std::clamp(std::floor(left), 0.0f, static_cast<float>(tw));
    const float x1f = std::clamp(std::ceil(left + width), 0.0f, static_cast<float>(tw));
    const float y0f = std::clamp(std::floor(top), 0.0f, static_cast<float>(th));
    const float y1f = std::clamp(std::ceil(top + height), 0.0f, static_cast<float>(th));
    const int x0 = static_cast<int>(x0f), x1 = static_cast<int>(x1f);
    const int y0 = static_cast<int>(y0f), y1 = static_cast<int>(y1f);
    // The splat lies wholly outside the texture.
    if (x0 >= x1 || y0 >= y1) return;

    Taps& columns = cache.data().columns;
    Taps& rows = cache.data().rows;
    // Measured from the unclipped left edge, so a splat cut off by the border keeps its alignment.
    ComputeTaps(columns, x0, x1 - x0, left, static_cast<float>(cell.width) / width, cell.width);
    ComputeTaps(rows, y0, y1 - y0, top, static_cast<float>(cell.height) / height, cell.height);

    uint8_t* pixels = target.Pixels();
    const int span = x1 - x0;
    const int* lo = columns.lo.data();
    const int* hi = columns.hi.data();
    const int* wx = columns.weight.data();
    for (int r = 0; r < y1 - y0; ++r) {
        const int sa = rows.lo[size_t(r)], sb = rows.hi[size_t(r)];
        // Only the target columns whose taps reach the opaque part of either source row.
        const size_t ea = size_t(sa) * cell.spanStride, eb = size_t(sb) * cell.spanStride;
        // Joins the spans of both source rows. An empty row holds the cell width and -1, so it
        // adds nothing, and two empty rows skip the target row.
        const int opaqueFirst = std::min(cell.first[ea], cell.first[eb]);
        const int opaqueLast = std::max(cell.last[ea], cell.last[eb]);
        if (opaqueFirst > opaqueLast) continue;
        int c0 = 0, c1 = span;
        // Tap indices never decrease along the row, so trimming from both ends is enough. The
        // trimmed columns would blend only zeros.
        while (c0 < c1 && hi[c0] < opaqueFirst)
            ++c0;
        while (c1 > c0 && lo[c1 - 1] > opaqueLast)
            --c1;
        const uint8_t* rowA = cell.alpha + size_t(sa) * cell.stride;
        const uint8_t* rowB = cell.alpha + size_t(sb) * cell.stride;
        const int wy = rows.weight[size_t(r)];
        // Four bytes per texel; the channel offset picks the byte, and the other three stay
        // untouched.
        uint8_t* dst = pixels + (size_t(y0 + r) * tw + x0) * 4 + channel;
        for (int c = c0; c < c1; ++c) {
            // Fixed-point blend, scaled by 256: from 0 to 100 with weight 64 gives 6400, which is
            // 25 * 256.
            const int a = rowA[lo[c]] * 256 + (rowA[hi[c]] - rowA[lo[c]]) * wx[c];
            const int b = rowB[lo[c]] * 256 + (rowB[hi[c]] - rowB[lo[c]]) * wx[c];
            // The second blend brings the scale to 65536; adding 32768 rounds to nearest before
            // the shift. Full alpha gives 255 * 65536, which fits an int and returns as 255.
            const int v = (a * 256 + (b - a) * wy + 32768) >> 16;
            uint8_t& out = dst[size_t(c) * 4];
            // Keeping the maximum means that repeating the same stamp changes nothing and a soft
            // edge never lowers existing paint.
            if (v > out) out = static_cast<uint8_t>(v);
        }
    }
}

}  // namespace haul::paint
