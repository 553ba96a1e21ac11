// The verification step of the multi-literal screen, shared by its AVX2 and
// portable files (scalar code, private to each file that includes it).
#pragma once

#include <cstdint>
#include <cstring>

#include "kernels/literal_screen.h"

namespace olk::kernels {
namespace {

// The 8 bytes at `at` as a little-endian number; when fewer than 8 are
// available, only those, zero above.
inline uint64_t loadPrefix(const uint8_t* at, int64_t available) {
    uint64_t bytes = 0;
    if (available >= kScreenPrefixBytes) {
        std::memcpy(&bytes, at, kScreenPrefixBytes);
        return bytes;
    }
    for (int64_t k = 0; k < available; ++k) bytes |= uint64_t{at[k]} << (8 * k);
    return bytes;
}

// Bit k: the prefix of the literal in slot first + k matches `text`; the
// slots of one bucket are compared without a branch between them.
struct ScalarPrefixHits {
    uint64_t operator()(const LiteralScreen& screen, int first, int end, uint64_t text) const {
        uint64_t hits = 0;
        for (int s = first; s < end; ++s)
            hits |= uint64_t{((text | screen.prefixCaseBits[s]) & screen.prefixMask[s]) == screen.prefix[s]}
                    << (s - first);
        return hits;
    }
};

// The lowest-numbered literal of the buckets whose bits are set that
// occurs at `at`, where `available` bytes of text begin; -1 when none.
// prefixHits is ScalarPrefixHits or a faster equal; equalRest(text,
// literal, n, caseBlind) compares the bytes past the prefix.
template <class PrefixHits, class EqualRest>
int32_t firstLiteralAt(const LiteralScreen& screen, const LiteralView* literals, uint32_t buckets, const uint8_t* at,
                       int64_t available, const PrefixHits& prefixHits, const EqualRest& equalRest) {
    const uint64_t text = loadPrefix(at, available);
    int32_t best = kScreenMaxLiterals;
    for (; buckets != 0; buckets &= buckets - 1) {
        const int b = __builtin_ctz(buckets);
        const int first = screen.bucketStart[b];
        for (uint64_t hits = prefixHits(screen, first, screen.bucketStart[b + 1], text); hits != 0; hits &= hits - 1) {
            const int32_t i = screen.slotLiteral[first + __builtin_ctzll(hits)];
            if (i >= best) break;  // a bucket's slots go by number
            const int32_t length = screen.length[i];
            if (length > available) continue;
            if (length <= kScreenPrefixBytes ||
                equalRest(at + kScreenPrefixBytes, literals[i].bytes + kScreenPrefixBytes, length - kScreenPrefixBytes,
                          (screen.caseBlind >> i) & 1)) {
                best = i;
                break;
            }
        }
    }
    return best == kScreenMaxLiterals ? -1 : best;
}

}  // namespace
}  // namespace olk::kernels
