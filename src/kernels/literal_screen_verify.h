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

inline uint64_t prefixMask(int32_t length) {
    return length >= kScreenPrefixBytes ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1;
}

// The lowest-numbered literal among `candidates` (bit i: literal i) that
// occurs at `at`, where `available` bytes of text begin; -1 when none.
// equalRest(text, literal, n, caseBlind) compares the bytes past the prefix.
template <class EqualRest>
int32_t firstLiteralAt(const LiteralScreen& screen, const LiteralView* literals, uint64_t candidates, const uint8_t* at,
                       int64_t available, const EqualRest& equalRest) {
    const uint64_t text = loadPrefix(at, available);
    for (; candidates != 0; candidates &= candidates - 1) {
        const int i = __builtin_ctzll(candidates);
        const int32_t length = screen.length[i];
        if (length > available) continue;
        if (((text | screen.prefixCaseBits[i]) & prefixMask(length)) != screen.prefix[i]) continue;
        if (length <= kScreenPrefixBytes || equalRest(at + kScreenPrefixBytes, literals[i].bytes + kScreenPrefixBytes,
                                                      length - kScreenPrefixBytes, (screen.caseBlind >> i) & 1))
            return i;
    }
    return -1;
}

// The literals of the buckets whose bits are set (up to 8 literals have a
// bucket each, bucket i holding literal i).
inline uint64_t literalsOfBuckets(const LiteralScreen& screen, uint32_t buckets) {
    if (screen.count <= kScreenBuckets) return buckets;
    uint64_t literals = 0;
    for (; buckets != 0; buckets &= buckets - 1) literals |= screen.bucketLiterals[__builtin_ctz(buckets)];
    return literals;
}

}  // namespace
}  // namespace olk::kernels
