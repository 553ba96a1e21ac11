// Comparison kernels.  Each reads exactly len bytes of both strings.
// Lengths up to 64 take the short path of short_scan.h, inline and the same
// for every processor; longer ones the implementation activeIsa() chooses.
#pragma once

#include <cstdint>

#include "kernels/byte_range_sse.h"
#include "kernels/dispatch.h"
#include "kernels/short_scan.h"

namespace olk::kernels {

#define OLK_COMPARE_KERNELS(X)                                                                                  \
    /* Index of the first position where the strings (after fold, for the folded one) differ; len if none. */ \
    X(int32_t, firstDifferenceLong, (const uint8_t* a, const uint8_t* b, int32_t len), (a, b, len))             \
    X(int32_t, firstFoldedDifferenceLong, (const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold), \
      (a, b, len, fold))

OLK_KERNEL_FAMILY(OLK_COMPARE_KERNELS)

inline namespace OLK_TARGET_NAMESPACE {

// Positions where the folded strings differ (a fold of the full range is
// compared exactly, see SignedRangeShift).
struct FoldedDifferenceProbe {
    const uint8_t* a;
    const uint8_t* b;
    ByteRangeShift fold;
    SignedRangeShift folded;
    uint32_t lanes(uint32_t at, uint32_t width) const {
        const __m128i x = folded(loadWidth(a + at, width));
        const __m128i y = folded(loadWidth(b + at, width));
        return ~laneMask(_mm_cmpeq_epi8(x, y)) & widthBits(width);
    }
    uint32_t byte(uint32_t at) const { return applyShift(a[at], fold) != applyShift(b[at], fold) ? 1u : 0u; }
};

inline int32_t firstDifference(const uint8_t* a, const uint8_t* b, int32_t len) {
    if (len <= kShortScanMax) {
        const uint64_t mask = shortDifferenceMask(a, b, len);
        return mask == 0 ? len : firstIndex(mask);
    }
    return firstDifferenceLong(a, b, len);
}

// a[i] - b[i] at the lowest differing position i, 0 when all len bytes agree.
inline int32_t compareBytes(const uint8_t* a, const uint8_t* b, int32_t len) {
    const int32_t at = firstDifference(a, b, len);
    return at == len ? 0 : int32_t{a[at]} - int32_t{b[at]};
}

// Whether all len bytes agree.
inline bool equalBytes(const uint8_t* a, const uint8_t* b, int32_t len) {
    if (len <= kShortScanMax) return shortDifferenceMask(a, b, len) == 0;
    return firstDifferenceLong(a, b, len) == len;
}

// As compareBytes after applying fold to every byte of both strings.
inline int32_t compareFolded(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold) {
    int32_t at;
    if (len <= kShortScanMax) {
        const uint64_t mask = rangeSpan(fold) == 255
                                  ? shortDifferenceMask(a, b, len)
                                  : shortMask(len, FoldedDifferenceProbe{a, b, fold, SignedRangeShift(fold)});
        at = mask == 0 ? len : firstIndex(mask);
    } else {
        at = firstFoldedDifferenceLong(a, b, len, fold);
    }
    return at == len ? 0 : int32_t{applyShift(a[at], fold)} - int32_t{applyShift(b[at], fold)};
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
