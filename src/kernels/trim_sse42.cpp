/*
 * Finds the first or last source byte outside a byte set by running packed string compares on
 * 16-byte blocks. The two entry points pick a set form by the set's length, and the scan templates
 * then walk the source from the front or the back, asking that form for a lane in each block. Lane
 * 16 means the whole block lies in the set, so the scan goes on; a shorter leftover block is
 * tested last.
 */
#include "kernels/trim_sse42.h"

#include <immintrin.h>

#include "kernels/partial_load.h"

namespace olk::kernels {
namespace {

// Lanes of the source block that equal no byte of the set chunk; lanes at or
// above the block's length stay clear.
constexpr int kFirstOutside =
    _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_MASKED_NEGATIVE_POLARITY | _SIDD_LEAST_SIGNIFICANT;
constexpr int kLastOutside =
    _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_MASKED_NEGATIVE_POLARITY | _SIDD_MOST_SIGNIFICANT;
constexpr int kOutsideMask =
    _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_MASKED_NEGATIVE_POLARITY | _SIDD_UNIT_MASK;
// The index compare itself returns 16 when no lane qualifies, so LongSet has to return the same
// value by hand.
constexpr int kNoLane = 16;

// A set of 1 to 16 bytes: one compare per block gives the lane.
struct ShortSet {
    __m128i bytes;
    int length;

    ShortSet(const uint8_t* set, int32_t setLen) : bytes(loadChunk(set, setLen)), length(setLen) {}
    int firstKept(__m128i block, int blockLen) const {
        return _mm_cmpestri(bytes, length, block, blockLen, kFirstOutside);
    }
    int lastKept(__m128i block, int blockLen) const {
        return _mm_cmpestri(bytes, length, block, blockLen, kLastOutside);
    }
};

// A longer set: the lanes outside every chunk, ANDed chunk by chunk.
struct LongSet {
    // Not copied: the caller's set must stay readable for the whole scan.
    const uint8_t* set;
    int32_t fullChunks;
    __m128i lastChunk;
    int lastLength;

    LongSet(const uint8_t* bytes, int32_t setLen)
        : set(bytes), fullChunks(setLen / 16), lastChunk(), lastLength(setLen % 16) {
        // A 40-byte set gives two full chunks and a last chunk of bytes 32 to 39.
        if (lastLength != 0) lastChunk = loadPartial(bytes + 16 * fullChunks, lastLength);
    }
    unsigned keptLanes(__m128i block, int blockLen) const {
        __m128i kept = _mm_set1_epi8(-1);
        for (int32_t c = 0; c < fullChunks; ++c) {
            kept = _mm_and_si128(kept, _mm_cmpestrm(load16(set + 16 * c), 16, block, blockLen, kOutsideMask));
            // Further chunks can only clear lanes, so an empty mask is final.
            if (_mm_testz_si128(kept, kept)) return 0;
        }
        if (lastLength != 0)
            kept = _mm_and_si128(kept, _mm_cmpestrm(lastChunk, lastLength, block, blockLen, kOutsideMask));
        return static_cast<unsigned>(_mm_movemask_epi8(kept));
    }
    int firstKept(__m128i block, int blockLen) const {
        const unsigned lanes = keptLanes(block, blockLen);
        return lanes != 0 ? __builtin_ctz(lanes) : kNoLane;
    }
    int lastKept(__m128i block, int blockLen) const {
        const unsigned lanes = keptLanes(block, blockLen);
        // Lanes 2 and 5 give the mask 0x24, whose leading zero count is 26, hence lane 5.
        return lanes != 0 ? 31 - __builtin_clz(lanes) : kNoLane;
    }
};

template <class Set>
int32_t scanStart(const uint8_t* src, int32_t len, const Set& set) {
    int32_t i = 0;
    for (; len - i >= 16; i += 16) {
        const int lane = set.firstKept(load16(src + i), 16);
        if (lane != kNoLane) return i + lane;
    }
    const int rest = static_cast<int>(len - i);
    if (rest == 0) return len;
    // Passing rest as the block length keeps the lanes past the source from counting as kept.
    const int lane = set.firstKept(loadPartial(src + i, rest), rest);
    return lane != kNoLane ? i + lane : len;
}

template <class Set>
int32_t scanEnd(const uint8_t* src, int32_t len, const Set& set) {
    int32_t end = len;
    for (; end >= 16; end -= 16) {
        const int lane = set.lastKept(load16(src + end - 16), 16);
        // With end 40 and lane 5 the block starts at 24, the kept byte is 29 and the result 30.
        if (lane != kNoLane) return end - 16 + lane + 1;
    }
    if (end == 0) return 0;
    // Blocks were taken from the back, so the leftover starts at src and needs no offset.
    const int lane = set.lastKept(loadPartial(src, static_cast<int>(end)), static_cast<int>(end));
    return lane != kNoLane ? lane + 1 : 0;
}

}  // namespace

int32_t keptStartPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    if (setLen <= 16) return scanStart(src, len, ShortSet(set, setLen));
    return scanStart(src, len, LongSet(set, setLen));
}

int32_t keptEndPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    if (setLen <= 16) return scanEnd(src, len, ShortSet(set, setLen));
    return scanEnd(src, len, LongSet(set, setLen));
}

}  // namespace olk::kernels
