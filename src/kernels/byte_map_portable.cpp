// The byte mappings with 128-bit vectors, for more than 64 bytes.
#include <emmintrin.h>

#include "kernels/byte_map.h"
#include "kernels/vector_io.h"

namespace olk::kernels::portable {
namespace {

// 16-byte vectors, the last one ending at the end (it maps again bytes that
// are already mapped, which changes nothing).
template <class MapLanes>
void mapLong(const uint8_t* src, uint8_t* dst, int32_t len, const MapLanes& map) {
    const size_t n = static_cast<size_t>(len);
    size_t pos = 0;
    for (; n - pos > 32; pos += 32) {
        const __m128i low = map(load16(src + pos)), high = map(load16(src + pos + 16));
        store16(dst + pos, low);
        store16(dst + pos + 16, high);
    }
    if (n - pos > 16) {
        store16(dst + pos, map(load16(src + pos)));
        pos += 16;
    }
    store16(dst + n - 16, map(load16(src + n - 16)));
}

}  // namespace

void shiftRangeLong(const uint8_t* src, uint8_t* dst, int32_t len, ByteRangeShift shift) {
    const RangeShiftLanes lanes = makeLanes(shift);
    mapLong(src, dst, len, [&lanes](__m128i bytes) { return applyShift(bytes, lanes); });
}

void replaceByteLong(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue) {
    const __m128i from = _mm_set1_epi8(static_cast<char>(oldValue)), to = _mm_set1_epi8(static_cast<char>(newValue));
    mapLong(src, dst, len, [from, to](__m128i bytes) { return replaceLanes(bytes, from, to); });
}

}  // namespace olk::kernels::portable
