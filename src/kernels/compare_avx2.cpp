// The comparisons with 256-bit compares, for more than 64 bytes.
#include <immintrin.h>

#include "kernels/compare.h"
#include "kernels/group_scan_avx2.h"
#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
// Both kernels hand the group scan the lanes where the strings agree.
int32_t firstDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len) {
    const int32_t at = firstHit<LaneSense::Miss>(b, static_cast<size_t>(len), [a, b](size_t offset) {
        return _mm256_cmpeq_epi8(load32(a + offset), load32(b + offset));
    });
    return at < 0 ? len : at;
}

// Every vector is folded: the blocks of case-blind comparisons usually
// differ exactly, so comparing exactly first would only add a test.
int32_t firstFoldedDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold) {
    if (rangeSpan(fold) == 255) return firstDifferenceLong(a, b, len);
    const SignedRangeShift32 folded(fold);
    const int32_t at = firstHit<LaneSense::Miss>(b, static_cast<size_t>(len), [a, b, &folded](size_t offset) {
        return _mm256_cmpeq_epi8(folded(load32(a + offset)), folded(load32(b + offset)));
    });
    return at < 0 ? len : at;
}

}  // namespace olk::kernels::avx2
