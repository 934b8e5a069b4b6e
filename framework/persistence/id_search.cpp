/*
 * Scans an unsorted id array for the first or last match, in SSE2 blocks where the build targets
 * them and one id at a time otherwise. The block versions leave the ids that do not fill a block
 * to the scalar ones, which return count when nothing matches. Each search walks from its own end
 * of the array, so the first block with a match holds the answer.
 */
#include "framework/persistence/id_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define HAUL_ID_SEARCH_SSE2 1
#endif

namespace haul::framework {
namespace {

size_t FindFirstScalar(const uint16_t* ids, size_t begin, size_t count, uint16_t id) {
    for (size_t i = begin; i < count; ++i)
        if (ids[i] == id) return i;
    return count;
}

size_t FindLastScalar(const uint16_t* ids, size_t end, size_t count, uint16_t id) {
    while (end > 0) {
        --end;
        if (ids[end] == id) return end;
    }
    return count;
}

#ifdef HAUL_ID_SEARCH_SSE2

// 16 ids -> a 16-bit mask of equal places.
inline unsigned Mask16Sse2(const uint16_t* at, __m128i key) {
    __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), key);
    __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8)), key);
    // Each comparison gives 0 or -1 in 16 bits, which signed packing keeps as a byte, so bit k of
    // the mask stands for at[k].
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
}

size_t FindFirstSse2(const uint16_t* ids, size_t count, uint16_t id) {
    const __m128i key = _mm_set1_epi16(static_cast<short>(id));
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const unsigned low = Mask16Sse2(ids + i, key), high = Mask16Sse2(ids + i + 16, key);
        // A match only at offset 20 sets bit 4 of high, which the shift makes bit 20. The zero
        // test matters because __builtin_ctz(0) is undefined.
        if ((low | high) != 0) return i + static_cast<size_t>(__builtin_ctz(low | (high << 16)));
    }
    for (; i + 16 <= count; i += 16) {
        const unsigned mask = Mask16Sse2(ids + i, key);
        if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
    }
    return FindFirstScalar(ids, i, count, id);
}

size_t FindLastSse2(const uint16_t* ids, size_t count, uint16_t id) {
    const __m128i key = _mm_set1_epi16(static_cast<short>(id));
    size_t end = count;
    for (; end >= 16; end -= 16) {
        const unsigned mask = Mask16Sse2(ids + end - 16, key);
        // The highest set bit is the last match: mask 0x90 has 24 leading zeros, and 31 - 24 is
        // offset 7.
        if (mask != 0) return end - 16 + static_cast<size_t>(31 - __builtin_clz(mask));
    }
    return FindLastScalar(ids, end, count, id);
}

#endif

}  // namespace

size_t FindFirstId(const uint16_t* ids, size_t count, uint16_t id) {
#ifdef HAUL_ID_SEARCH_SSE2
    return FindFirstSse2(ids, count, id);
#else
    return FindFirstScalar(ids, 0, count, id);
#endif
}

size_t FindLastId(const uint16_t* ids, size_t count, uint16_t id) {
#ifdef HAUL_ID_SEARCH_SSE2
    return FindLastSse2(ids, count, id);
#else
    return FindLastScalar(ids, count, count, id);
#endif
}

}  // namespace haul::framework
