// The step h = (h << 1) ^ c unrolls to the XOR of c(i) << (n - 1 - i); a byte
// more than 31 positions before the end is shifted out of the 32-bit result,
// so only the last 32 bytes of a long string matter.
#include "kernels/hash.h"

#include <immintrin.h>

namespace olk::kernels::portable {
namespace {

// XOR of p[i] << (width - 1 - i): the step formula over one piece.  The terms
// are independent, so the unrolled piece has no serial dependency.
template <uint32_t width>
inline uint32_t pieceHash(const uint8_t* p) {
    uint32_t h = 0;
    for (uint32_t i = 0; i < width; ++i) h ^= uint32_t(p[i]) << (width - 1 - i);
    return h;
}

template <uint32_t width>
inline void stepPiece(uint32_t& h, const uint8_t*& p, uint32_t len) {
    if (len & width) {
        h = (h << width) ^ pieceHash<width>(p);
        p += width;
    }
}

uint32_t hashShortString(const uint8_t* p, uint32_t len) {
    uint32_t h = 0;
    stepPiece<16>(h, p, len);
    stepPiece<8>(h, p, len);
    stepPiece<4>(h, p, len);
    stepPiece<2>(h, p, len);
    stepPiece<1>(h, p, len);
    return h;
}

// Bytes b0..b31 become eight 32-bit lanes; lane j holds b(j+24), b(j+16),
// b(j+8), b(j) from low byte to high, so shifting lane j left by 7 - j puts
// each byte at its own shift 31 - i.  Folding lanes j and j + 4 (then j + 2,
// then j + 1) with shifts of 4, 2 and 1 sums those shifted lanes.
uint32_t hashLast32Bytes(const uint8_t* last32) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last32));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last32 + 16));
    const __m128i pairsHigh = _mm_unpacklo_epi8(_mm_srli_si128(hi, 8), hi);  // b24 b16 b25 b17 ...
    const __m128i pairsLow = _mm_unpacklo_epi8(_mm_srli_si128(lo, 8), lo);   // b8 b0 b9 b1 ...
    const __m128i lanes0to3 = _mm_unpacklo_epi16(pairsHigh, pairsLow);
    const __m128i lanes4to7 = _mm_unpackhi_epi16(pairsHigh, pairsLow);
    const __m128i fold4 = _mm_xor_si128(_mm_slli_epi32(lanes0to3, 4), lanes4to7);
    const __m128i fold2 = _mm_xor_si128(_mm_slli_epi32(fold4, 2), _mm_srli_si128(fold4, 8));
    const __m128i fold1 = _mm_xor_si128(_mm_slli_epi32(fold2, 1), _mm_srli_si128(fold2, 4));
    return uint32_t(_mm_cvtsi128_si32(fold1));
}

}  // namespace

uint32_t shiftXorHashBytes(const uint8_t* src, uint32_t len) {
    if (len >= 32) return hashLast32Bytes(src + len - 32);
    return hashShortString(src, len);
}

}  // namespace olk::kernels::portable
