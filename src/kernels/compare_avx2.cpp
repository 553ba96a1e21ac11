// The comparisons with 256-bit compares, for more than 64 bytes.
#include <immintrin.h>

#include "kernels/compare.h"
#include "kernels/group_scan_avx2.h"
#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

inline __m256i differingLanes(__m256i x, __m256i y) {
    return _mm256_xor_si256(_mm256_cmpeq_epi8(x, y), _mm256_set1_epi8(-1));
}

}  // namespace

int32_t firstDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len) {
    const int32_t at = firstHit(b, static_cast<size_t>(len),
                                [a, b](size_t offset) { return differingLanes(load32(a + offset), load32(b + offset)); });
    return at < 0 ? len : at;
}

// Vectors are compared exactly first; only one that differs is folded.
int32_t firstFoldedDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold) {
    const RangeShiftLanes32 lanes = makeLanes32(fold);
    const __m256i allOnes = _mm256_set1_epi8(-1);
    const int32_t at = firstHit(b, static_cast<size_t>(len), [a, b, &lanes, allOnes](size_t offset) {
        const __m256i x = load32(a + offset), y = load32(b + offset);
        const __m256i equal = _mm256_cmpeq_epi8(x, y);
        if (_mm256_testc_si256(equal, allOnes)) return _mm256_setzero_si256();
        return differingLanes(applyShift(x, lanes), applyShift(y, lanes));
    });
    return at < 0 ? len : at;
}

}  // namespace olk::kernels::avx2
