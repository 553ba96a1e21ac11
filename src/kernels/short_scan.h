// Masks over inputs of up to 64 bytes built from loads that stay inside the
// input: two overlapping loads of 16, 8 or 4 bytes (four of 16 from 32 bytes
// on), whose masks are shifted into place and combined, or single bytes
// below 4.  Bit i of a mask stands for byte i.  SSE2 only, so the same code
// serves every processor and inlines into the entries.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "kernels/target.h"
#include "kernels/vector_io.h"

namespace olk::kernels {

// A mask of one bit a byte fits a 64-bit word.
inline constexpr int32_t kShortScanMax = 64;

inline namespace OLK_TARGET_NAMESPACE {

inline uint32_t laneMask(__m128i equalLanes) { return static_cast<uint32_t>(_mm_movemask_epi8(equalLanes)); }

// probe.lanes(offset, width) is the mask of the width (16, 8 or 4) bytes at
// offset, probe.byte(offset) that of one byte; len is 0..64.
template <class Probe>
[[gnu::always_inline]] inline uint64_t shortMask(int32_t len, const Probe& probe) {
    const uint32_t n = static_cast<uint32_t>(len);
    if (n >= 32) {
        const uint64_t head = probe.lanes(0, 16) | probe.lanes(16, 16) << 16;
        const uint64_t tail = probe.lanes(n - 32, 16) | probe.lanes(n - 16, 16) << 16;
        return head | tail << (n - 32);
    }
    if (n >= 16) return probe.lanes(0, 16) | uint64_t{probe.lanes(n - 16, 16)} << (n - 16);
    if (n >= 8) return probe.lanes(0, 8) | uint64_t{probe.lanes(n - 8, 8)} << (n - 8);
    if (n >= 4) return probe.lanes(0, 4) | uint64_t{probe.lanes(n - 4, 4)} << (n - 4);
    uint64_t mask = 0;
    for (uint32_t i = 0; i < n; ++i) mask |= uint64_t{probe.byte(i)} << i;
    return mask;
}

// The width (16, 8 or 4) bytes at p in the low lanes; lanes above are zero.
inline __m128i loadWidth(const uint8_t* p, uint32_t width) {
    return width == 16 ? load16(p) : width == 8 ? load8(p) : load4(p);
}
inline uint32_t widthBits(uint32_t width) { return width == 16 ? 0xFFFFu : (1u << width) - 1u; }

inline int32_t firstIndex(uint64_t mask) { return mask == 0 ? -1 : static_cast<int32_t>(__builtin_ctzll(mask)); }
inline int32_t lastIndex(uint64_t mask) { return mask == 0 ? -1 : 63 - static_cast<int32_t>(__builtin_clzll(mask)); }

// Bytes equal to one value.
struct ByteProbe {
    const uint8_t* src;
    __m128i needle;
    uint8_t value;
    uint32_t lanes(uint32_t at, uint32_t width) const {
        return laneMask(_mm_cmpeq_epi8(loadWidth(src + at, width), needle)) & widthBits(width);
    }
    uint32_t byte(uint32_t at) const { return src[at] == value ? 1u : 0u; }
};

inline uint64_t shortMatchMask(const uint8_t* src, int32_t len, uint8_t value) {
    return shortMask(len, ByteProbe{src, _mm_set1_epi8(static_cast<char>(value)), value});
}

// Positions where two strings differ.
struct DifferenceProbe {
    const uint8_t* a;
    const uint8_t* b;
    uint32_t lanes(uint32_t at, uint32_t width) const {
        return ~laneMask(_mm_cmpeq_epi8(loadWidth(a + at, width), loadWidth(b + at, width))) & widthBits(width);
    }
    uint32_t byte(uint32_t at) const { return a[at] != b[at] ? 1u : 0u; }
};

inline uint64_t shortDifferenceMask(const uint8_t* a, const uint8_t* b, int32_t len) {
    return shortMask(len, DifferenceProbe{a, b});
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
