// Literal search with 256-bit compares: 32 start positions are screened at
// once on the literal's two chosen bytes, survivors verified lowest
// (highest) first, with folded or exact compares.
#include <immintrin.h>

#include <cstring>

#include "kernels/literal_fold.h"
#include "kernels/literal_pair.h"

namespace olk::kernels::avx2 {
namespace {

inline __m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline uint64_t load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline uint32_t load4(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint32_t lowBits(int32_t count) { return (1u << count) - 1u; }

// dst[0, n) = src[0, n) for n < 32, in two moves of one width that may
// overlap, never touching src outside its n bytes.
inline void copyBelow32(uint8_t* dst, const uint8_t* src, int32_t n) {
    if (n >= 16) {
        const __m128i head = load16(src), tail = load16(src + n - 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), head);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 16), tail);
    } else if (n >= 8) {
        const uint64_t head = load8(src), tail = load8(src + n - 8);
        std::memcpy(dst, &head, 8);
        std::memcpy(dst + n - 8, &tail, 8);
    } else if (n >= 4) {
        const uint32_t head = load4(src), tail = load4(src + n - 4);
        std::memcpy(dst, &head, 4);
        std::memcpy(dst + n - 4, &tail, 4);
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
    return _mm_set_epi64x(static_cast<long long>(load8(p + len - 8)), static_cast<long long>(load8(p)));
}
inline __m128i loadEnds4(const uint8_t* p, int64_t len) {
    return _mm_cvtsi64_si128(static_cast<long long>(uint64_t{load4(p + len - 4)} << 32 | load4(p)));
}

// Whether text[0, len) equals literal[0, len), folded or exactly; pieces
// that overlap cover every length without a byte-wise tail.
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
    if constexpr (Folded) return equalFolded(text, literal, len);
    for (int64_t i = 0; i < len; ++i)
        if (text[i] != literal[i]) return false;
    return true;
}

// Bit i of a mask: start position base + i passes both screen bytes.  An
// exact screen has no case bits to set.
template <bool Folded>
class PairScreen {
public:
    explicit PairScreen(const LiteralPair& prepared)
        : value0_(_mm256_set1_epi8(static_cast<char>(prepared.value[0]))),
          value1_(_mm256_set1_epi8(static_cast<char>(prepared.value[1]))),
          caseBit0_(_mm256_set1_epi8(static_cast<char>(prepared.caseBit[0]))),
          caseBit1_(_mm256_set1_epi8(static_cast<char>(prepared.caseBit[1]))),
          offset0_(prepared.offset[0]),
          offset1_(prepared.offset[1]) {}

    // Positions at..at+31; needs every byte they screen readable.
    uint32_t at(const uint8_t* at) const { return pass(load32(at + offset0_), load32(at + offset1_)); }

    // Fewer than 32 positions from src, in a text of len bytes.  A text of
    // 32 bytes or more is loaded in 32-byte pieces that end inside it (the
    // mask moved down to position 0); a shorter one is copied out first.
    uint32_t few(const uint8_t* src, int32_t len, int32_t positions) const {
        if (len >= 32) {
            const int32_t base0 = offset0_ < len - 32 ? offset0_ : len - 32;
            const int32_t base1 = offset1_ < len - 32 ? offset1_ : len - 32;
            const uint32_t hit0 = matches(load32(src + base0), caseBit0_, value0_) >> (offset0_ - base0);
            const uint32_t hit1 = matches(load32(src + base1), caseBit1_, value1_) >> (offset1_ - base1);
            return hit0 & hit1 & lowBits(positions);
        }
        alignas(32) uint8_t copy[64] = {};
        copyBelow32(copy, src, len);
        return at(copy) & lowBits(positions);
    }

private:
    uint32_t pass(__m256i bytes0, __m256i bytes1) const {
        const __m256i hit0 = _mm256_cmpeq_epi8(withCaseBit(bytes0, caseBit0_), value0_);
        const __m256i hit1 = _mm256_cmpeq_epi8(withCaseBit(bytes1, caseBit1_), value1_);
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(hit0, hit1)));
    }
    static uint32_t matches(__m256i bytes, __m256i caseBit, __m256i value) {
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(withCaseBit(bytes, caseBit), value)));
    }
    static __m256i withCaseBit(__m256i bytes, __m256i caseBit) {
        if constexpr (Folded) return _mm256_or_si256(bytes, caseBit);
        return bytes;
    }

    __m256i value0_, value1_, caseBit0_, caseBit1_;
    int32_t offset0_, offset1_;
};

template <bool Folded>
struct Verifier {
    const uint8_t* literal;
    int64_t length;
    bool operator()(const uint8_t* at) const { return equalVector<Folded>(at, literal, length); }
};

// The first (last) verified candidate of a mask whose bit i stands for
// position base + i, or -1.
template <class Mask, class Verify>
int32_t firstVerified(const uint8_t* src, int32_t base, Mask candidates, const Verify& verify) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const int32_t p = base + __builtin_ctzll(candidates);
        if (verify(src + p)) return p;
    }
    return -1;
}

template <class Mask, class Verify>
int32_t lastVerified(const uint8_t* src, int32_t base, Mask candidates, const Verify& verify) {
    constexpr int kTopBit = 8 * sizeof(Mask) - 1;
    while (candidates != 0) {
        const int bit = kTopBit - (sizeof(Mask) == 8 ? __builtin_clzll(candidates) : __builtin_clz(candidates));
        if (verify(src + base + bit)) return base + bit;
        candidates ^= Mask{1} << bit;
    }
    return -1;
}

inline uint64_t pair(uint32_t low, uint32_t high) { return uint64_t{high} << 32 | low; }

template <bool Folded>
int32_t findFirst(const uint8_t* src, int32_t len, const LiteralPair& prepared, const uint8_t* literal) {
    if (len < prepared.length) return -1;
    const int32_t positions = len - prepared.length + 1;
    const PairScreen<Folded> screen(prepared);
    const Verifier<Folded> verify{literal, prepared.length};
    if (positions < 32) return firstVerified(src, 0, screen.few(src, len, positions), verify);
    int32_t p = 0;
    for (; p + 64 <= positions; p += 64)
        if (uint64_t mask = pair(screen.at(src + p), screen.at(src + p + 32)))
            if (int32_t found = firstVerified(src, p, mask, verify); found >= 0) return found;
    for (; p + 32 <= positions; p += 32)
        if (int32_t found = firstVerified(src, p, screen.at(src + p), verify); found >= 0) return found;
    if (p == positions) return -1;
    // The last 32 positions, less those already screened.
    const int32_t last = positions - 32;
    return firstVerified(src, last, screen.at(src + last) & ~lowBits(p - last), verify);
}

template <bool Folded>
int32_t findLast(const uint8_t* src, int32_t len, const LiteralPair& prepared, const uint8_t* literal) {
    if (len < prepared.length) return -1;
    const int32_t positions = len - prepared.length + 1;
    const PairScreen<Folded> screen(prepared);
    const Verifier<Folded> verify{literal, prepared.length};
    if (positions < 32) return lastVerified(src, 0, screen.few(src, len, positions), verify);
    int32_t end = positions;  // positions [0, end) are left
    for (; end >= 64; end -= 64)
        if (uint64_t mask = pair(screen.at(src + end - 64), screen.at(src + end - 32)))
            if (int32_t found = lastVerified(src, end - 64, mask, verify); found >= 0) return found;
    for (; end >= 32; end -= 32)
        if (int32_t found = lastVerified(src, end - 32, screen.at(src + end - 32), verify); found >= 0) return found;
    if (end == 0) return -1;
    // The first 32 positions, less those already screened.
    return lastVerified(src, 0, screen.at(src) & lowBits(end), verify);
}

}  // namespace

int32_t findCaseBlind(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal) {
    return findFirst<true>(src, len, prepared, literal);
}
int32_t findCaseBlindReverse(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared,
                             const uint8_t* literal) {
    return findLast<true>(src, len, prepared, literal);
}
int32_t findExact(const uint8_t* src, int32_t len, const ExactLiteral& prepared, const uint8_t* literal) {
    return findFirst<false>(src, len, prepared, literal);
}
int32_t findExactReverse(const uint8_t* src, int32_t len, const ExactLiteral& prepared, const uint8_t* literal) {
    return findLast<false>(src, len, prepared, literal);
}

}  // namespace olk::kernels::avx2
