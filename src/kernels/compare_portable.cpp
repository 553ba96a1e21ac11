// The comparisons with 128-bit compares, for more than 64 bytes.
#include <emmintrin.h>

#include "kernels/compare.h"
#include "kernels/vector_io.h"

namespace olk::kernels::portable {
namespace {

inline uint32_t differences(__m128i x, __m128i y) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
}

// 16-byte vectors inside the strings, the last one ending at the end; the
// bytes it shares with the one before showed no difference.
template <class Differs>
int32_t firstIn(size_t n, const Differs& differs) {
    size_t pos = 0;
    for (; n - pos > 16; pos += 16)
        if (uint32_t mask = differs(pos)) return static_cast<int32_t>(pos + static_cast<size_t>(__builtin_ctz(mask)));
    if (uint32_t mask = differs(n - 16)) return static_cast<int32_t>(n - 16 + static_cast<size_t>(__builtin_ctz(mask)));
    return static_cast<int32_t>(n);
}

}  // namespace

int32_t firstDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len) {
    return firstIn(static_cast<size_t>(len), [a, b](size_t at) { return differences(load16(a + at), load16(b + at)); });
}

int32_t firstFoldedDifferenceLong(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold) {
    if (rangeSpan(fold) == 255) return firstDifferenceLong(a, b, len);
    const SignedRangeShift folded(fold);
    return firstIn(static_cast<size_t>(len),
                   [a, b, &folded](size_t at) { return differences(folded(load16(a + at)), folded(load16(b + at))); });
}

}  // namespace olk::kernels::portable
