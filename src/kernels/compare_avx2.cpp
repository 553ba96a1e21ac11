// The comparisons with 256-bit compares, for more than 64 bytes.
#include <immintrin.h>

#include "kernels/compare.h"
#include "kernels/group_scan_avx2.h"
#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

// The fold in four operations: bytes moved down by first + 128 lie in the
// range exactly when they are, as signed bytes, below -128 + span + 1.
// That bound exists for every span below 255; a range of all 256 values
// adds the offset to every byte, which changes no equality.
// The range's width less one, modulo 256 like the scalar test (a range
// whose last byte is below its first wraps around).
inline int span(ByteRangeShift fold) { return static_cast<uint8_t>(fold.last - fold.first); }

struct SignedRangeFold {
    __m256i bias, limit, offset;
    explicit SignedRangeFold(ByteRangeShift fold)
        : bias(_mm256_set1_epi8(static_cast<char>(fold.first + 128))),
          limit(_mm256_set1_epi8(static_cast<char>(-128 + span(fold) + 1))),
          offset(_mm256_set1_epi8(static_cast<char>(fold.offset))) {}
    __m256i operator()(__m256i bytes) const {
        const __m256i inRange = _mm256_cmpgt_epi8(limit, _mm256_sub_epi8(bytes, bias));
        return _mm256_add_epi8(bytes, _mm256_and_si256(inRange, offset));
    }
};

}  // namespace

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
    if (span(fold) == 255) return firstDifferenceLong(a, b, len);
    const SignedRangeFold folded(fold);
    const int32_t at = firstHit<LaneSense::Miss>(b, static_cast<size_t>(len), [a, b, &folded](size_t offset) {
        return _mm256_cmpeq_epi8(folded(load32(a + offset)), folded(load32(b + offset)));
    });
    return at < 0 ? len : at;
}

}  // namespace olk::kernels::avx2
