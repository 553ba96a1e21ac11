// The multi-literal screen with 256-bit shuffles: the buckets possible at
// 32 start positions from the nibbles of their first one to three bytes,
// then the literals of those buckets verified in literal order.
#include <immintrin.h>

#include "kernels/literal_screen.h"
#include "kernels/literal_screen_verify.h"
#include "kernels/literal_vector_avx2.h"

namespace olk::kernels::avx2 {
namespace {

using namespace literals;

// Bucket bits of 32 positions from the nibble tables of K offsets.
template <int K>
class Fingerprint {
public:
    explicit Fingerprint(const LiteralScreen& screen) {
        for (int j = 0; j < K; ++j) {
            low_[j] = _mm256_broadcastsi128_si256(load16(screen.lowNibble[j]));
            high_[j] = _mm256_broadcastsi128_si256(load16(screen.highNibble[j]));
        }
    }

    // Lane i: the buckets possible at at + i; reads at[0, 32 + K - 1).
    __m256i buckets(const uint8_t* at) const {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        __m256i result = _mm256_set1_epi8(-1);
        for (int j = 0; j < K; ++j) {
            const __m256i bytes = load32(at + j);
            const __m256i low = _mm256_shuffle_epi8(low_[j], _mm256_and_si256(bytes, nibble));
            const __m256i high = _mm256_shuffle_epi8(high_[j], _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
            result = _mm256_and_si256(result, _mm256_and_si256(low, high));
        }
        return result;
    }

private:
    __m256i low_[K], high_[K];
};

inline uint32_t occupied(__m256i buckets) {
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, _mm256_setzero_si256())));
}

struct EqualRest {
    bool operator()(const uint8_t* text, const uint8_t* literal, int64_t n, bool caseBlind) const {
        return caseBlind ? equalVector<true>(text, literal, n) : equalVector<false>(text, literal, n);
    }
};

// The prefix compares of a bucket, four slots per 256-bit compare (the last
// four overlapping the ones before when the count is not a multiple of 4).
struct VectorPrefixHits {
    uint64_t operator()(const LiteralScreen& screen, int first, int end, uint64_t text) const {
        const int n = end - first;
        if (n < 4) return ScalarPrefixHits{}(screen, first, end, text);
        const __m256i bytes = _mm256_set1_epi64x(static_cast<long long>(text));
        uint64_t hits = 0;
        for (int k = 0;; k += 4) {
            const int at = first + (k + 4 <= n ? k : n - 4);
            const __m256i masked = _mm256_and_si256(_mm256_or_si256(bytes, load32(screen.prefixCaseBits + at)),
                                                    load32(screen.prefixMask + at));
            const __m256i equal = _mm256_cmpeq_epi64(masked, load32(screen.prefix + at));
            hits |= uint64_t(_mm256_movemask_pd(_mm256_castsi256_pd(equal))) << (at - first);
            if (k + 4 >= n) return hits;
        }
    }

private:
    static __m256i load32(const uint64_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
};

// The first literal found at a candidate of `mask` (bit q: position
// base + q, whose buckets are lane q of `buckets`), or none.
LiteralMatch firstInBlock(const uint8_t* src, int32_t len, int32_t base, __m256i buckets, uint32_t mask,
                          const LiteralScreen& screen, const LiteralView* literals) {
    alignas(32) uint8_t lanes[32];
    store32(lanes, buckets);
    for (; mask != 0; mask &= mask - 1) {
        const int32_t q = __builtin_ctz(mask);
        const int32_t p = base + q;
        const int32_t found =
            firstLiteralAt(screen, literals, lanes[q], src + p, len - p, VectorPrefixHits{}, EqualRest{});
        if (found >= 0) return {p, found};
    }
    return {-1, -1};
}

template <int K>
LiteralMatch search(const uint8_t* src, int32_t len, int32_t from, const LiteralScreen& screen,
                    const LiteralView* literals) {
    // Starts that leave room for the shortest literal.
    const int32_t positions = len - screen.shortest + 1;
    const Fingerprint<K> fingerprint(screen);
    int32_t p = from;
    // Blocks whose fingerprint bytes all lie in the text.
    for (; p < positions && len - p >= 32 + K - 1; p += 32) {
        const __m256i buckets = fingerprint.buckets(src + p);
        uint32_t mask = occupied(buckets);
        if (positions - p < 32) mask &= lowBits(positions - p);
        if (mask == 0) continue;
        if (const LiteralMatch m = firstInBlock(src, len, p, buckets, mask, screen, literals); m.position >= 0)
            return m;
    }
    if (p >= positions) return {-1, -1};
    // The last positions: their bytes, fewer than 32 + K - 1, are copied out
    // and screened with zero bytes after them.
    alignas(32) uint8_t copy[96] = {};
    copyShort(copy, src + p, len - p);
    for (int32_t q = 0; q < positions - p; q += 32) {
        const __m256i buckets = fingerprint.buckets(copy + q);
        uint32_t mask = occupied(buckets);
        if (positions - p - q < 32) mask &= lowBits(positions - p - q);
        if (mask == 0) continue;
        if (const LiteralMatch m = firstInBlock(src, len, p + q, buckets, mask, screen, literals); m.position >= 0)
            return m;
    }
    return {-1, -1};
}

}  // namespace

LiteralMatch findLeftmostLiteral(const uint8_t* src, int32_t len, int32_t from, const LiteralScreen& screen,
                                 const LiteralView* literals) {
    if (from > len - screen.shortest) return {-1, -1};
    switch (screen.fingerprintBytes) {
        case 1:
            return search<1>(src, len, from, screen, literals);
        case 2:
            return search<2>(src, len, from, screen, literals);
        default:
            return search<3>(src, len, from, screen, literals);
    }
}

}  // namespace olk::kernels::avx2
