// Short copies and folded or exact comparisons of the AVX2 literal
// kernels.  Included only by files built for AVX2; the namespace keeps
// these inline definitions apart from every other file's.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "kernels/vector_io.h"

namespace olk::kernels::avx2::literals {

template <class T>
inline void storeScalar(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

inline uint32_t lowBits(int32_t count) { return (1u << count) - 1u; }

// dst[0, n) = src[0, n) for n <= 64, in two moves of one width that may
// overlap, never touching src outside its n bytes.
inline void copyShort(uint8_t* dst, const uint8_t* src, int32_t n) {
    if (n >= 32) {
        const __m256i head = load32(src), tail = load32(src + n - 32);
        store32(dst, head);
        store32(dst + n - 32, tail);
    } else if (n >= 16) {
        const __m128i head = load16(src), tail = load16(src + n - 16);
        store16(dst, head);
        store16(dst + n - 16, tail);
    } else if (n >= 8) {
        const uint64_t head = loadScalar<uint64_t>(src), tail = loadScalar<uint64_t>(src + n - 8);
        storeScalar(dst, head);
        storeScalar(dst + n - 8, tail);
    } else if (n >= 4) {
        const uint32_t head = loadScalar<uint32_t>(src), tail = loadScalar<uint32_t>(src + n - 4);
        storeScalar(dst, head);
        storeScalar(dst + n - 4, tail);
    } else {
        for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}

// Folding in vectors: 'a'..'z' moved to 0x80..0x99 are the only bytes that
// compare below -102 as signed bytes.
constexpr char kLowerShift = static_cast<char>(0x80 - 'a');
constexpr char kLowerBound = static_cast<char>(0x80 + 26);

inline __m256i fold32(__m256i x) {
    const __m256i lower =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(kLowerBound), _mm256_add_epi8(x, _mm256_set1_epi8(kLowerShift)));
    return _mm256_sub_epi8(x, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
}
inline __m128i fold16(__m128i x) {
    const __m128i lower = _mm_cmpgt_epi8(_mm_set1_epi8(kLowerBound), _mm_add_epi8(x, _mm_set1_epi8(kLowerShift)));
    return _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}
template <bool Folded>
inline bool equal32(__m256i a, __m256i b) {
    if constexpr (Folded) a = fold32(a), b = fold32(b);
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)) == -1;
}
template <bool Folded>
inline bool equal16(__m128i a, __m128i b, int laneMask) {
    if constexpr (Folded) a = fold16(a), b = fold16(b);
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) & laneMask) == laneMask;
}

// Both ends of a piece of 16..32 bytes (two 16-byte halves that may overlap).
inline __m256i loadEnds16(const uint8_t* p, int64_t len) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(p)), load16(p + len - 16), 1);
}
// Both ends of a piece of 4..16 bytes, in the low lanes of a 128-bit vector.
inline __m128i loadEnds8(const uint8_t* p, int64_t len) {
    return _mm_set_epi64x(static_cast<long long>(loadScalar<uint64_t>(p + len - 8)),
                          static_cast<long long>(loadScalar<uint64_t>(p)));
}
inline __m128i loadEnds4(const uint8_t* p, int64_t len) {
    return _mm_cvtsi64_si128(
        static_cast<long long>(uint64_t{loadScalar<uint32_t>(p + len - 4)} << 32 | loadScalar<uint32_t>(p)));
}

// Whether text[0, len) equals literal[0, len), folded or exactly; pieces
// that overlap cover every length from 4 without a byte-wise tail.
template <bool Folded>
bool equalVector(const uint8_t* text, const uint8_t* literal, int64_t len) {
    if (len >= 32) {
        for (int64_t i = 0; i + 32 <= len; i += 32)
            if (!equal32<Folded>(load32(text + i), load32(literal + i))) return false;
        return len % 32 == 0 || equal32<Folded>(load32(text + len - 32), load32(literal + len - 32));
    }
    if (len >= 16) return equal32<Folded>(loadEnds16(text, len), loadEnds16(literal, len));
    if (len >= 8) return equal16<Folded>(loadEnds8(text, len), loadEnds8(literal, len), 0xFFFF);
    if (len >= 4) return equal16<Folded>(loadEnds4(text, len), loadEnds4(literal, len), 0xFF);
    for (int64_t i = 0; i < len; ++i) {
        uint8_t a = text[i], b = literal[i];
        if constexpr (Folded) {
            if (static_cast<uint8_t>(a - 'a') < 26) a = static_cast<uint8_t>(a - 0x20);
            if (static_cast<uint8_t>(b - 'a') < 26) b = static_cast<uint8_t>(b - 0x20);
        }
        if (a != b) return false;
    }
    return true;
}

}  // namespace olk::kernels::avx2::literals
