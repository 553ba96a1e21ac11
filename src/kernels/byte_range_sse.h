// The byte-range test with its offset, shared by the comparison and
// case-mapping kernels.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace olk::kernels {

// Bytes in [first, last] get offset added (modulo 256); others stay as they are.
struct ByteRangeShift {
    uint8_t first;
    uint8_t last;
    int8_t offset;
};

// Precomputed lanes of a ByteRangeShift.  The range test is done as an
// unsigned distance from first, which stays exact for every range,
// including ones that start at 0x00 or end at 0xFF.
struct RangeShiftLanes {
    __m128i first;
    __m128i span;
    __m128i offset;
};

inline RangeShiftLanes makeLanes(ByteRangeShift shift) {
    return {_mm_set1_epi8(static_cast<char>(shift.first)),
            _mm_set1_epi8(static_cast<char>(shift.last - shift.first)),
            _mm_set1_epi8(static_cast<char>(shift.offset))};
}

inline __m128i applyShift(__m128i bytes, const RangeShiftLanes& lanes) {
    const __m128i distance = _mm_sub_epi8(bytes, lanes.first);
    const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(distance, lanes.span), distance);
    return _mm_add_epi8(bytes, _mm_and_si128(inRange, lanes.offset));
}

inline uint8_t applyShift(uint8_t byte, ByteRangeShift shift) {
    const bool inRange = static_cast<uint8_t>(byte - shift.first) <= static_cast<uint8_t>(shift.last - shift.first);
    return inRange ? static_cast<uint8_t>(byte + shift.offset) : byte;
}

}  // namespace olk::kernels
