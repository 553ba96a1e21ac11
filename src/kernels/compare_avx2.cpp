// The comparisons with 256-bit compares, for more than 64 bytes.
#include <immintrin.h>

#include "kernels/compare.h"
#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

// From this length on the scan aligns the second string and takes 128-byte
// blocks.
constexpr size_t kBlocksFrom = 256;

inline uint32_t differences(__m256i x, __m256i y) {
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
}

// The scheme of both comparisons, given differs(offset) = the difference
// mask of the 32 bytes at offset.  Every vector lies inside the strings; the
// last one ends at the end, and the bytes it shares with earlier vectors
// showed no difference, so its lowest bit is the answer.
template <class Differs>
int32_t firstIn(const uint8_t* b, size_t n, const Differs& differs) {
    size_t pos = 0;
    if (n >= kBlocksFrom) {
        if (uint32_t mask = differs(0)) return static_cast<int32_t>(__builtin_ctz(mask));
        pos = 32 - (addr(b) & 31);
        for (; n - pos >= 128; pos += 128) {
            const uint64_t low = differs(pos) | uint64_t{differs(pos + 32)} << 32;
            const uint64_t high = differs(pos + 64) | uint64_t{differs(pos + 96)} << 32;
            if ((low | high) == 0) continue;
            if (low) return static_cast<int32_t>(pos + static_cast<size_t>(__builtin_ctzll(low)));
            return static_cast<int32_t>(pos + 64 + static_cast<size_t>(__builtin_ctzll(high)));
        }
    }
    for (; n - pos > 32; pos += 32)
        if (uint32_t mask = differs(pos)) return static_cast<int32_t>(pos + static_cast<size_t>(__builtin_ctz(mask)));
    if (uint32_t mask = differs(n - 32)) return static_cast<int32_t>(n - 32 + static_cast<size_t>(__builtin_ctz(mask)));
    return static_cast<int32_t>(n);
}

}  // namespace

int32_t firstDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len) {
    return firstIn(b, static_cast<size_t>(len),
                   [a, b](size_t at) { return differences(load32(a + at), load32(b + at)); });
}

// Vectors are compared exactly first; only one that differs is folded.
int32_t firstFoldedDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold) {
    const RangeShiftLanes32 lanes = makeLanes32(fold);
    return firstIn(b, static_cast<size_t>(len), [a, b, &lanes](size_t at) {
        const __m256i x = load32(a + at), y = load32(b + at);
        if (differences(x, y) == 0) return 0u;
        return differences(applyShift(x, lanes), applyShift(y, lanes));
    });
}

}  // namespace olk::kernels::avx2
