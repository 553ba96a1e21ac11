#include "kernels/forward_copy.h"

#include <immintrin.h>

#include <cstring>

#include "kernels/vector_io.h"

namespace olk::kernels {
namespace {

template <int Bytes>
void copyScalarPiece(const uint8_t* src, uint8_t* dst) {
    uint8_t piece[Bytes];
    std::memcpy(piece, src, Bytes);
    std::memcpy(dst, piece, Bytes);
}

template <int Vectors>
void copyVectorPiece(const uint8_t* src, uint8_t* dst) {
    __m256i piece[Vectors];
    for (int v = 0; v < Vectors; ++v) piece[v] = load32(src + 32 * v);
    for (int v = 0; v < Vectors; ++v) store32(dst + 32 * v, piece[v]);
}

}  // namespace

void copyFrontToBack(const uint8_t* src, uint8_t* dst, int32_t n) {
    int32_t i = 0;
    for (; n - i >= 128; i += 128) copyVectorPiece<4>(src + i, dst + i);
    const int32_t rest = n - i;
    if (rest & 1) dst[i] = src[i], i += 1;
    if (rest & 2) copyScalarPiece<2>(src + i, dst + i), i += 2;
    if (rest & 4) copyScalarPiece<4>(src + i, dst + i), i += 4;
    if (rest & 8) copyScalarPiece<8>(src + i, dst + i), i += 8;
    if (rest & 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        i += 16;
    }
    if (rest & 32) copyVectorPiece<1>(src + i, dst + i), i += 32;
    if (rest & 64) copyVectorPiece<2>(src + i, dst + i);
}

}  // namespace olk::kernels
