// The byte mappings with 128-bit vectors, for more than 64 bytes.
#include <emmintrin.h>

#include "kernels/byte_map.h"
#include "kernels/vector_io.h"

namespace olk::kernels::portable {
namespace {

// 16-byte vectors from the start.
template <class MapLanes>
void mapLong(const uint8_t* src, uint8_t* dst, int32_t len, const MapLanes& map) {
    // More than 64 bytes arrive here, so the final whole vector fits. For 70 bytes, two rounds map
    // 0..63 and the last vector maps 54..69, repeating ten bytes.
    mapToEnd<16>(src, dst, 0, static_cast<size_t>(len), map);
}

}  // namespace

void shiftRangeLong(const uint8_t* src, uint8_t* dst, int32_t len, ByteRangeShift shift) {
    const RangeShiftLanes lanes = makeLanes(shift);
    // The lanes are built once per call, and the lambda's reference to them stays valid because
    // mapLong finishes before they go away.
    mapLong(src, dst, len, [&lanes](__m128i bytes) { return applyShift(bytes, lanes); });
}

void replaceByteLong(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue) {
    const __m128i from = _mm_set1_epi8(static_cast<char>(oldValue)), to = _mm_set1_epi8(static_cast<char>(newValue));
    mapLong(src, dst, len, [from, to](__m128i bytes) { return replaceLanes(bytes, from, to); });
}

}  // namespace olk::kernels::portable
