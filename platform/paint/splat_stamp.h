#pragma once
// Stamping splats into paint textures. The alpha of every atlas is pulled out once into a plane of its own
// (and kept while the atlas is unchanged), so a stamp reads one byte per sample instead of a pixel of four.

#include <cstdint>
#include <memory>

#include "platform/engine/resources/asset.h"
#include "platform/paint/brush.h"

namespace haul::paint {

// What stamping keeps between splats: the alpha planes of the last few atlases and scratch buffers. One per
// engine (an extension of it), since the atlases are that engine's textures.
class SplatCache {
public:
    SplatCache();
    ~SplatCache();
    SplatCache(const SplatCache&) = delete;
    SplatCache& operator=(const SplatCache&) = delete;

    struct Data;
    Data& data() { return *_data; }

private:
    std::unique_ptr<Data> _data;
};

// One atlas cell's alpha: `width` x `height` bytes from `alpha`, rows `stride` bytes apart. For each of its
// rows, the first and last column that is not transparent (first > last: the row is empty), so that a stamp
// skips the clear margin around the shape.
struct SplatCell {
    const uint8_t* alpha = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    const int* first = nullptr;  // entry of row y at first[y * spanStride]
    const int* last = nullptr;
    int spanStride = 1;
};

// Cell `cell` (wrapped into the atlas) of the brush's atlas; a round splat for a brush without a texture.
// Valid until the next call with the same cache.
SplatCell FindSplatCell(SplatCache& cache, const Brush& brush, int cell);

// Max-blends the cell, resampled bilinearly to `width` x `height` texels centred at texel coordinates
// (centerX, centerY), into `channel` of `target`, clipped to the texture.
void StampSplat(SplatCache& cache, engine::Texture& target, int channel, float centerX, float centerY,
                float width, float height, const SplatCell& cell);

}  // namespace haul::paint
