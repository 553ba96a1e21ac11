// The scan shared by the AVX2 search and comparison kernels for more than 64
// bytes: groups of four 32-byte vectors (128 bytes) whose hit lanes are ORed
// and tested once.  Every vector lies inside the range: up to 128 bytes the
// two halves of the one group overlap; up to 256 bytes a first and a last
// group; beyond, the first group is unaligned, the next ones are aligned on
// the anchor pointer, and the last one ends at the end.  Bytes that two groups share showed no hit in the one scanned
// first, so the first (last) hit of any group is the answer.
//
// hits(offset) returns the lanes of the 32 bytes at offset: 0xFF where a
// byte is a hit (LaneSense::Hit), or 0xFF where it is not (LaneSense::Miss,
// which saves the comparisons an inversion per vector).
#pragma once

#if !defined(__AVX2__)
#error "group_scan_avx2.h belongs to files compiled for AVX2"
#endif

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "kernels/target.h"
#include "kernels/vector_io.h"

namespace olk::kernels {
inline namespace OLK_TARGET_NAMESPACE {

enum class LaneSense { Hit, Miss };

inline uint64_t laneBits(__m256i low, __m256i high) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// Four vectors at a, a + 32, b and b + 32 (b = a + 64 for a whole group).
template <LaneSense kSense>
struct HitGroup {
    __m256i v[4];
    size_t a, b;
    template <class Hits>
    HitGroup(const Hits& hits, size_t first, size_t second)
        : v{hits(first), hits(first + 32), hits(second), hits(second + 32)}, a(first), b(second) {}
    bool any() const {
        if constexpr (kSense == LaneSense::Hit)
            return _mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(v[0], v[1]), _mm256_or_si256(v[2], v[3]))) != 0;
        const __m256i all = _mm256_and_si256(_mm256_and_si256(v[0], v[1]), _mm256_and_si256(v[2], v[3]));
        return static_cast<uint32_t>(_mm256_movemask_epi8(all)) != 0xFFFFFFFFu;
    }
    static uint64_t hitBits(__m256i low, __m256i high) {
        return kSense == LaneSense::Hit ? laneBits(low, high) : ~laneBits(low, high);
    }
    int32_t first() const {
        if (const uint64_t low = hitBits(v[0], v[1])) return static_cast<int32_t>(a + size_t(__builtin_ctzll(low)));
        return static_cast<int32_t>(b + size_t(__builtin_ctzll(hitBits(v[2], v[3]))));
    }
    int32_t last() const {
        if (const uint64_t high = hitBits(v[2], v[3])) return static_cast<int32_t>(b + 63 - size_t(__builtin_clzll(high)));
        return static_cast<int32_t>(a + 63 - size_t(__builtin_clzll(hitBits(v[0], v[1]))));
    }
};

// Index of the first hit in [0, n), n > 64, or -1.  Aligned groups are
// taken relative to anchor (the address of byte 0 of the range it aligns).
template <LaneSense kSense = LaneSense::Hit, class Hits>
[[gnu::always_inline]] inline int32_t firstHit(const uint8_t* anchor, size_t n, const Hits& hits) {
    using Group = HitGroup<kSense>;
    if (n <= 128) {
        const Group group(hits, 0, n - 64);
        return group.any() ? group.first() : -1;
    }
    if (const Group head(hits, 0, 64); head.any()) return head.first();
    if (n > 256) {
        const size_t tailStart = n - 128;
        for (size_t pos = 128 - (addr(anchor) & 31); pos < tailStart; pos += 128)
            if (const Group group(hits, pos, pos + 64); group.any()) return group.first();
    }
    const Group tail(hits, n - 128, n - 64);
    return tail.any() ? tail.first() : -1;
}

// Index of the last hit in [0, n), n > 64, or -1; groups from the end.
template <LaneSense kSense = LaneSense::Hit, class Hits>
[[gnu::always_inline]] inline int32_t lastHit(const uint8_t* anchor, size_t n, const Hits& hits) {
    using HitGroup = HitGroup<kSense>;
    if (n <= 128) {
        const HitGroup group(hits, 0, n - 64);
        return group.any() ? group.last() : -1;
    }
    if (const HitGroup head(hits, n - 128, n - 64); head.any()) return head.last();
    if (n > 256) {
        // The lowest aligned offset at or above n - 128: no gap below the head.
        size_t end = n - 128 + ((32 - (addr(anchor + n) & 31)) & 31);
        for (; end > 128; end -= 128)
            if (const HitGroup group(hits, end - 128, end - 64); group.any()) return group.last();
    }
    const HitGroup tail(hits, 0, 64);
    return tail.any() ? tail.last() : -1;
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
