// The byte mappings with 256-bit vectors, for more than 64 bytes.
#include <immintrin.h>

#include "kernels/byte_map.h"
#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

// Up to 256 bytes: two or four vectors from each end, all loaded and
// mapped before any is stored (the middle ones overlap, with equal values).
template <class MapLanes>
void mapUpTo256(const uint8_t* src, uint8_t* dst, size_t n, const MapLanes& map) {
    if (n <= 128) {
        const __m256i a = map(load32(src)), b = map(load32(src + 32));
        const __m256i c = map(load32(src + n - 64)), d = map(load32(src + n - 32));
        store32(dst, a), store32(dst + 32, b), store32(dst + n - 64, c), store32(dst + n - 32, d);
        return;
    }
    const uint8_t* tail = src + n - 128;
    const __m256i a = map(load32(src)), b = map(load32(src + 32)), c = map(load32(src + 64)), d = map(load32(src + 96));
    const __m256i e = map(load32(tail)), f = map(load32(tail + 32)), g = map(load32(tail + 64)), h = map(load32(tail + 96));
    uint8_t* to = dst + n - 128;
    store32(dst, a), store32(dst + 32, b), store32(dst + 64, c), store32(dst + 96, d);
    store32(to, e), store32(to + 32, f), store32(to + 64, g), store32(to + 96, h);
}

// Beyond: a first vector, then 32-byte vectors from the destination's next
// 32-byte boundary; the first maps again bytes that are already mapped,
// which changes nothing.
template <class MapLanes>
void mapLong(const uint8_t* src, uint8_t* dst, int32_t len, const MapLanes& map) {
    const size_t n = static_cast<size_t>(len);
    if (n <= 256) return mapUpTo256(src, dst, n, map);
    store32(dst, map(load32(src)));
    mapToEnd<32>(src, dst, 32 - (addr(dst) & 31), n, map);
}

}  // namespace

void shiftRangeLong(const uint8_t* src, uint8_t* dst, int32_t len, ByteRangeShift shift) {
    const RangeShiftLanes32 lanes = makeLanes32(shift);
    mapLong(src, dst, len, [&lanes](__m256i bytes) { return applyShift(bytes, lanes); });
}

void replaceByteLong(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue) {
    const __m256i from = _mm256_set1_epi8(static_cast<char>(oldValue));
    const __m256i to = _mm256_set1_epi8(static_cast<char>(newValue));
    mapLong(src, dst, len,
            [from, to](__m256i bytes) { return _mm256_blendv_epi8(bytes, to, _mm256_cmpeq_epi8(bytes, from)); });
}

}  // namespace olk::kernels::avx2
