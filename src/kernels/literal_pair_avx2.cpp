// Literal search with 256-bit compares: 32 start positions are screened at
// once on the literal's two chosen bytes, survivors verified lowest
// (highest) first, with folded or exact compares.
#include <immintrin.h>

#include "kernels/literal_pair.h"
#include "kernels/literal_vector_avx2.h"

namespace olk::kernels::avx2 {
namespace {

using namespace literals;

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
        copyShort(copy, src, len);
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
    for (; positions - p >= 64; p += 64)
        if (uint64_t mask = pair(screen.at(src + p), screen.at(src + p + 32)))
            if (int32_t found = firstVerified(src, p, mask, verify); found >= 0) return found;
    for (; positions - p >= 32; p += 32)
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
