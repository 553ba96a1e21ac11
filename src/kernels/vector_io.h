// Loads and stores of the kernels, named by width in bytes.  The 8- and
// 4-byte vector forms touch only the low lanes of a 128-bit register (the
// lanes above read as zero), so they never reach past their piece.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace olk::kernels {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

inline __m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline __m256i load32Aligned(const uint8_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
inline void store32(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline void store32Aligned(uint8_t* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load16Aligned(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void store16Aligned(uint8_t* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }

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

}  // namespace olk::kernels
