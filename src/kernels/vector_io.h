// Loads, stores and piece copies of the kernels, named by width in bytes.
// The 8- and 4-byte vector forms touch only the low lanes of a 128-bit
// register (the lanes above read as zero), so they never reach past their
// piece.  The 32-byte forms exist only in files compiled for AVX2.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernels/target.h"

namespace olk::kernels {
inline namespace OLK_TARGET_NAMESPACE {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

#if defined(__AVX2__)
inline __m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline __m256i load32Aligned(const uint8_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
inline void store32(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline void store32Aligned(uint8_t* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
#endif

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load16Aligned(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void store16Aligned(uint8_t* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }

// The vector of Width bytes (16, or 32 in files compiled for AVX2), for
// loops written once for both widths.
template <size_t Width>
struct VectorOf;
template <>
struct VectorOf<16> {
    static __m128i load(const uint8_t* p) { return load16(p); }
    static void store(uint8_t* p, __m128i v) { store16(p, v); }
};
#if defined(__AVX2__)
template <>
struct VectorOf<32> {
    static __m256i load(const uint8_t* p) { return load32(p); }
    static void store(uint8_t* p, __m256i v) { store32(p, v); }
};
#endif

inline __m128i load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// A scalar of sizeof(T) bytes from any address.
template <class T>
inline T loadScalar(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline __m128i load4(const uint8_t* p) { return _mm_cvtsi32_si128(static_cast<int>(loadScalar<uint32_t>(p))); }
inline void store4(uint8_t* p, __m128i v) {
    const uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    std::memcpy(p, &word, sizeof word);
}

// Copies one piece of N bytes (1, 2, 4, 8, 16, 32, 64 or 128).  The whole
// piece is loaded before any of it is stored, so a piece may overlap its
// own source: the overlap-safe moves are built from such pieces.
template <size_t N>
inline void copyPiece(const uint8_t* src, uint8_t* dst) {
    if constexpr (N >= 32) {
#if defined(__AVX2__)
        __m256i part[N / 32];
        for (size_t i = 0; i < N / 32; ++i) part[i] = load32(src + 32 * i);
        for (size_t i = 0; i < N / 32; ++i) store32(dst + 32 * i, part[i]);
#else
        __m128i part[N / 16];
        for (size_t i = 0; i < N / 16; ++i) part[i] = load16(src + 16 * i);
        for (size_t i = 0; i < N / 16; ++i) store16(dst + 16 * i, part[i]);
#endif
    } else if constexpr (N == 16) {
        store16(dst, load16(src));
    } else {
        static_assert(N <= 8);
        uint8_t piece[N];
        std::memcpy(piece, src, N);
        std::memcpy(dst, piece, N);
    }
}

// Forward pieces by the bits of len, largest first (len below 2 * Largest).
template <size_t Largest>
inline void copyForwardByBits(const uint8_t* src, uint8_t* dst, size_t len) {
    if constexpr (Largest >= 1) {
        if (len & Largest) {
            copyPiece<Largest>(src, dst);
            src += Largest;
            dst += Largest;
        }
        copyForwardByBits<Largest / 2>(src, dst, len);
    }
}

// The same pieces taken from the end of the range towards its start.
template <size_t Largest>
inline void copyBackwardByBits(const uint8_t* src, uint8_t* dst, size_t len) {
    if constexpr (Largest >= 1) {
        if (len & Largest) {
            len -= Largest;
            copyPiece<Largest>(src + len, dst + len);
        }
        copyBackwardByBits<Largest / 2>(src, dst, len);
    }
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
