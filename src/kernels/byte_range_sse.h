// The byte-range test with its offset, shared by the comparison and
// case-mapping kernels: 16-byte lanes everywhere, 32-byte lanes in files
// compiled for AVX2.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "kernels/target.h"

namespace olk::kernels {

// Bytes in [first, last] get offset added (modulo 256); others stay as they are.
// Four bytes, so that it travels in one register: a three-byte argument was
// assembled on the stack and read back as a word, which stalled every call.
struct alignas(4) ByteRangeShift {
    uint8_t first;
    uint8_t last;
    int8_t offset;
    uint8_t unused = 0;
};

inline uint8_t applyShift(uint8_t byte, ByteRangeShift shift) {
    const bool inRange = static_cast<uint8_t>(byte - shift.first) <= static_cast<uint8_t>(shift.last - shift.first);
    return inRange ? static_cast<uint8_t>(byte + shift.offset) : byte;
}

// The range's width less one, modulo 256 like the scalar test (a range
// whose last byte is below its first wraps around).
inline int rangeSpan(ByteRangeShift shift) { return static_cast<uint8_t>(shift.last - shift.first); }

inline namespace OLK_TARGET_NAMESPACE {

// The shift in four operations, for comparisons: bytes moved down by
// first + 128 lie in the range exactly when they are, as signed bytes,
// below -128 + span + 1.  That bound exists for every span below 255; a
// range of all 256 values shifts every byte alike, which changes no
// equality, so comparisons compare such strings exactly instead.
struct SignedRangeShift {
    __m128i bias, limit, offset;
    explicit SignedRangeShift(ByteRangeShift shift)
        : bias(_mm_set1_epi8(static_cast<char>(shift.first + 128))),
          limit(_mm_set1_epi8(static_cast<char>(-128 + rangeSpan(shift) + 1))),
          offset(_mm_set1_epi8(static_cast<char>(shift.offset))) {}
    __m128i operator()(__m128i bytes) const {
        const __m128i inRange = _mm_cmpgt_epi8(limit, _mm_sub_epi8(bytes, bias));
        return _mm_add_epi8(bytes, _mm_and_si128(inRange, offset));
    }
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

#if defined(__AVX2__)
struct SignedRangeShift32 {
    __m256i bias, limit, offset;
    explicit SignedRangeShift32(ByteRangeShift shift)
        : bias(_mm256_set1_epi8(static_cast<char>(shift.first + 128))),
          limit(_mm256_set1_epi8(static_cast<char>(-128 + rangeSpan(shift) + 1))),
          offset(_mm256_set1_epi8(static_cast<char>(shift.offset))) {}
    __m256i operator()(__m256i bytes) const {
        const __m256i inRange = _mm256_cmpgt_epi8(limit, _mm256_sub_epi8(bytes, bias));
        return _mm256_add_epi8(bytes, _mm256_and_si256(inRange, offset));
    }
};

struct RangeShiftLanes32 {
    __m256i first;
    __m256i span;
    __m256i offset;
};

inline RangeShiftLanes32 makeLanes32(ByteRangeShift shift) {
    return {_mm256_set1_epi8(static_cast<char>(shift.first)),
            _mm256_set1_epi8(static_cast<char>(shift.last - shift.first)),
            _mm256_set1_epi8(static_cast<char>(shift.offset))};
}

inline __m256i applyShift(__m256i bytes, const RangeShiftLanes32& lanes) {
    const __m256i distance = _mm256_sub_epi8(bytes, lanes.first);
    const __m256i inRange = _mm256_cmpeq_epi8(_mm256_min_epu8(distance, lanes.span), distance);
    return _mm256_add_epi8(bytes, _mm256_and_si256(inRange, lanes.offset));
}
#endif

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
