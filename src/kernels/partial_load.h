// Vector loads of fewer than 16 bytes that never touch a byte outside their
// range, shared by the set-search and set-trim kernels.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "kernels/target.h"
#include "kernels/vector_io.h"

namespace olk::kernels {
inline namespace OLK_TARGET_NAMESPACE {

// Byte-shuffle controls (a control byte with its top bit set yields zero).
// The 16 bytes at offset 16 - r bring the last r lanes of a vector down to
// lanes 0..r-1; the 16 bytes at offset 24 - k move the low 8 lanes up by k.
alignas(64) inline constexpr uint8_t kShuffleControl[40] = {
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,
    14,   15,   0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0,    1,    2,    3,
    4,    5,    6,    7,    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

inline __m128i shuffleControlAt(int offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShuffleControl + offset));
}

// The last r (1..15) of the 16 bytes that end at end, in lanes 0..r-1.
inline __m128i loadLastBytes(const uint8_t* end, int r) {
    return _mm_shuffle_epi8(load16(end - 16), shuffleControlAt(16 - r));
}

// p[0..n) for n < 16 in lanes 0..n-1, zero above: a 1-, 2-, 4- and 8-byte
// load taken by the bits of n, each placed above the bytes gathered so far.
inline __m128i loadPartial(const uint8_t* p, int n) {
    uint64_t low = 0;
    int gathered = 0;
    if (n & 1) {
        low = p[0];
        gathered = 1;
    }
    if (n & 2) {
        uint16_t piece;
        std::memcpy(&piece, p + gathered, 2);
        low |= uint64_t{piece} << (8 * gathered);
        gathered += 2;
    }
    if (n & 4) {
        uint32_t piece;
        std::memcpy(&piece, p + gathered, 4);
        low |= uint64_t{piece} << (8 * gathered);
        gathered += 4;
    }
    __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(low));
    if (n & 8) {
        __m128i piece = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + gathered));
        bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(piece, shuffleControlAt(24 - gathered)));
    }
    return bytes;
}

// A chunk of a set: 16 bytes loaded directly, fewer assembled piecewise.
inline __m128i loadChunk(const uint8_t* p, int n) { return n >= 16 ? load16(p) : loadPartial(p, n); }

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
