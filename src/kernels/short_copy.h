// Copies, moves and fills of 1 to 64 bytes with two overlapping pieces of
// 16, 8, 4, 2 or 1 bytes (four of 16 from 32 bytes on) that stay inside the
// range.  Every piece is loaded before any is stored, so a copy is also a
// correct move for any overlap.  SSE2 only: the same code serves every
// processor and inlines into its callers.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "kernels/target.h"
#include "kernels/vector_io.h"

namespace olk::kernels {

// Two overlapping 32-byte halves, as four 16-byte pieces, cover 64 bytes.
inline constexpr int32_t kShortCopyMax = 64;

inline namespace OLK_TARGET_NAMESPACE {

template <class T>
inline void copyTwoPieces(const uint8_t* src, uint8_t* dst, uint32_t n) {
    const T head = loadScalar<T>(src), tail = loadScalar<T>(src + n - sizeof(T));
    std::memcpy(dst, &head, sizeof head);
    std::memcpy(dst + n - sizeof(T), &tail, sizeof tail);
}

// n is 1..64.
inline void copyShort(const uint8_t* src, uint8_t* dst, int32_t len) {
    const uint32_t n = static_cast<uint32_t>(len);
    if (n >= 32) {
        const __m128i a = load16(src), b = load16(src + 16), c = load16(src + n - 32), d = load16(src + n - 16);
        store16(dst, a), store16(dst + 16, b), store16(dst + n - 32, c), store16(dst + n - 16, d);
    } else if (n >= 16) {
        const __m128i a = load16(src), d = load16(src + n - 16);
        store16(dst, a), store16(dst + n - 16, d);
    } else if (n >= 8) {
        copyTwoPieces<uint64_t>(src, dst, n);
    } else if (n >= 4) {
        copyTwoPieces<uint32_t>(src, dst, n);
    } else if (n >= 2) {
        copyTwoPieces<uint16_t>(src, dst, n);
    } else {
        dst[0] = src[0];
    }
}

// n is 1..64.
inline void fillShort(uint8_t value, uint8_t* dst, int32_t len) {
    const uint32_t n = static_cast<uint32_t>(len);
    const uint64_t word = 0x0101010101010101ull * value;
    if (n >= 16) {
        const __m128i v = _mm_set1_epi8(static_cast<char>(value));
        store16(dst, v), store16(dst + n - 16, v);
        if (n >= 32) store16(dst + 16, v), store16(dst + n - 32, v);
    } else if (n >= 8) {
        std::memcpy(dst, &word, 8), std::memcpy(dst + n - 8, &word, 8);
    } else if (n >= 4) {
        std::memcpy(dst, &word, 4), std::memcpy(dst + n - 4, &word, 4);
    } else {
        for (uint32_t i = 0; i < n; ++i) dst[i] = value;
    }
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
