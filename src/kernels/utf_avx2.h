// Pieces shared by the AVX2 files of the UTF conversions (included only by
// files compiled for AVX2, so its inline code is never merged with code for
// another instruction set).
//
// UTF-8 -> UTF-16 gives every byte position the unit it would produce as the
// start of a sequence, keeps the positions that start one and packs the kept
// units together by table shuffles, 8 lanes at a time.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace olk::kernels::avx2 {

// How far a window or a run of blocks got.
struct Window {
    uint32_t consumed;  // source elements
    uint32_t written;   // destination elements
};

inline __m128i load16(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m256i load32(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void store32(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

inline uint32_t bitsOf(__m128i byteMask) { return uint32_t(_mm_movemask_epi8(byteMask)); }
inline uint32_t bitsOf(__m256i byteMask) { return uint32_t(_mm256_movemask_epi8(byteMask)); }

// For each 8-bit mask of kept 16-bit lanes: a byte shuffle moving the kept
// lanes, in order, to the front; the second set also swaps the two bytes of
// each unit (big-endian output).  Rows are 16 bytes apart.
struct PackUnitsTable {
    alignas(16) uint8_t shuffle[2][256][16];
};
extern const PackUnitsTable kPackUnits;

// The row for 8 keep bits held at bits 4..11 of rowOffset (so the offset
// is the row's distance from the first in bytes).
template <bool bigEndian>
inline __m128i packRow(uint32_t rowOffset) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(&kPackUnits.shuffle[bigEndian][0][0] + rowOffset));
}

// Writes the kept lanes of four 8-unit groups (8 keep bits each, group 0
// lowest) packed together at dst and returns their number.  Writes up to 32
// units.
template <bool bigEndian>
inline uint32_t packGroups(__m128i g0, __m128i g1, __m128i g2, __m128i g3, uint32_t keep, uint16_t* dst) {
    store16(dst, _mm_shuffle_epi8(g0, packRow<bigEndian>((keep << 4) & 0xFF0)));
    store16(dst + _mm_popcnt_u32(keep & 0xFF), _mm_shuffle_epi8(g1, packRow<bigEndian>((keep >> 4) & 0xFF0)));
    store16(dst + _mm_popcnt_u32(keep & 0xFFFF), _mm_shuffle_epi8(g2, packRow<bigEndian>((keep >> 12) & 0xFF0)));
    store16(dst + _mm_popcnt_u32(keep & 0xFFFFFF), _mm_shuffle_epi8(g3, packRow<bigEndian>((keep >> 20) & 0xFF0)));
    return uint32_t(_mm_popcnt_u32(keep));
}

// The same for 16 units and 16 keep bits; writes up to 16 units.
template <bool bigEndian>
inline uint32_t packUnits(__m256i units, uint32_t keep, uint16_t* dst) {
    store16(dst, _mm_shuffle_epi8(_mm256_castsi256_si128(units), packRow<bigEndian>((keep << 4) & 0xFF0)));
    store16(dst + _mm_popcnt_u32(keep & 0xFF),
            _mm_shuffle_epi8(_mm256_extracti128_si256(units, 1), packRow<bigEndian>((keep >> 4) & 0xFF0)));
    return uint32_t(_mm_popcnt_u32(keep));
}

template <bool bigEndian>
inline void widenAscii16(__m128i b, uint16_t* dst) {
    __m256i units = _mm256_cvtepu8_epi16(b);
    if (bigEndian) units = _mm256_slli_epi16(units, 8);
    store32(dst, units);
}

template <bool bigEndian>
inline void widenAscii32(__m256i b, uint16_t* dst) {
    widenAscii16<bigEndian>(_mm256_castsi256_si128(b), dst);
    widenAscii16<bigEndian>(_mm256_extracti128_si256(b, 1), dst + 16);
}

// Bytes a block reads: its 32 and two more, since the units of its last
// positions look two bytes ahead.
constexpr uint32_t kBlockReach = 34;

// Runs of 32-byte blocks of well-formed text from src[in] (utf8_blocks_avx2.cpp);
// in and out end after the last sequence converted.
template <bool bigEndian>
void convertWellFormedBlocks(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity, uint32_t& in,
                             uint32_t& out);

}  // namespace olk::kernels::avx2
