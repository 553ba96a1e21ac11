// The byte mappings with 256-bit vectors, for more than 64 bytes.
#include <immintrin.h>

#include "kernels/byte_map.h"
#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

// From this length on the destination is aligned before the loop.
constexpr size_t kAlignFrom = 256;

// 32-byte vectors, two per round, the last one ending at the end; the
// vectors before the first aligned one and the last one map again bytes
// that are already mapped, which changes nothing.
template <class MapLanes>
void mapLong(const uint8_t* src, uint8_t* dst, int32_t len, const MapLanes& map) {
    const size_t n = static_cast<size_t>(len);
    size_t pos = 0;
    if (n >= kAlignFrom) {
        store32(dst, map(load32(src)));
        pos = 32 - (addr(dst) & 31);
    }
    for (; n - pos > 64; pos += 64) {
        const __m256i low = map(load32(src + pos)), high = map(load32(src + pos + 32));
        store32(dst + pos, low);
        store32(dst + pos + 32, high);
    }
    if (n - pos > 32) {
        store32(dst + pos, map(load32(src + pos)));
        pos += 32;
    }
    store32(dst + n - 32, map(load32(src + n - 32)));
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
