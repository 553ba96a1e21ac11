#include "kernels/case_sse.h"

#include <immintrin.h>

#include "kernels/partial_load.h"
#include "kernels/vector_io.h"

namespace olk::kernels {
namespace {

int32_t bytesToBoundary(const uint8_t* p) {
    return (16 - static_cast<int32_t>(reinterpret_cast<uintptr_t>(p) & 15)) & 15;
}

// Shared block scheme of the shift and replacement kernels for 16 bytes or
// more: one unaligned head block when dst is misaligned, then aligned blocks
// (two per round while they last).  Leaves src, dst and len at the rest below
// 16 bytes.  The bytes between the head and the boundary are mapped again,
// in place from their mapped value, which both mappings leave as it is.
template <class MapLanes>
void mapAlignedBlocks(const uint8_t*& src, uint8_t*& dst, int32_t& len, const MapLanes& map) {
    const int32_t advance = bytesToBoundary(dst);
    if (advance != 0) {
        store16(dst, map(load16(src)));
        src += advance, dst += advance, len -= advance;
    }
    for (; len >= 32; src += 32, dst += 32, len -= 32) {
        const __m128i low = map(load16(src));
        const __m128i high = map(load16(src + 16));
        store16Aligned(dst, low);
        store16Aligned(dst + 16, high);
    }
    if (len >= 16) {
        store16Aligned(dst, map(load16(src)));
        src += 16, dst += 16, len -= 16;
    }
}

// The shift kernels: the aligned blocks, then steps of 8 and 4 and a last
// gathered 1 to 3 bytes.
void shiftRange(const uint8_t* src, uint8_t* dst, int32_t len, const RangeShiftLanes& lanes) {
    const auto shift = [&lanes](__m128i bytes) { return applyShift(bytes, lanes); };
    if (len >= 16) mapAlignedBlocks(src, dst, len, shift);
    if (len >= 8) {
        store8(dst, shift(load8(src)));
        src += 8, dst += 8, len -= 8;
    }
    if (len >= 4) {
        store4(dst, shift(load4(src)));
        src += 4, dst += 4, len -= 4;
    }
    if (len > 0) {
        const __m128i mapped = shift(loadPartial(src, len));
        const uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(mapped));
        for (int32_t i = 0; i < len; ++i) dst[i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

struct ReplaceLanes {
    __m128i oldValue;
    __m128i newValue;
};

__m128i replaceLanes(__m128i bytes, const ReplaceLanes& lanes) {
    return _mm_blendv_epi8(bytes, lanes.newValue, _mm_cmpeq_epi8(bytes, lanes.oldValue));
}

void replaceBytewise(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue) {
    for (int32_t i = 0; i < len; ++i) dst[i] = src[i] == oldValue ? newValue : src[i];
}

// Below 16 bytes: two overlapping pieces of 8 (or of 4) cover the range.
// Overlapping bytes are recomputed from bytes that are either the source's
// or already replaced, which gives the same value either way.
void replaceShort(const uint8_t* src, uint8_t* dst, int32_t len, const ReplaceLanes& lanes, uint8_t oldValue,
                  uint8_t newValue) {
    if (len >= 8) {
        const __m128i last = replaceLanes(load8(src + len - 8), lanes);
        store8(dst, replaceLanes(load8(src), lanes));
        store8(dst + len - 8, last);
    } else if (len >= 4) {
        const __m128i last = replaceLanes(load4(src + len - 4), lanes);
        store4(dst, replaceLanes(load4(src), lanes));
        store4(dst + len - 4, last);
    } else {
        replaceBytewise(src, dst, len, oldValue, newValue);
    }
}

}  // namespace

void shiftRangeCopy(const uint8_t* src, uint8_t* dst, int32_t len, ByteRangeShift shift) {
    shiftRange(src, dst, len, makeLanes(shift));
}

void shiftRangeInPlace(uint8_t* str, int32_t len, ByteRangeShift shift) { shiftRange(str, str, len, makeLanes(shift)); }

void replaceByte(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue) {
    if (len < 4) return replaceBytewise(src, dst, len, oldValue, newValue);
    const ReplaceLanes lanes{_mm_set1_epi8(static_cast<char>(oldValue)), _mm_set1_epi8(static_cast<char>(newValue))};
    if (len >= 16) mapAlignedBlocks(src, dst, len, [&lanes](__m128i bytes) { return replaceLanes(bytes, lanes); });
    replaceShort(src, dst, len, lanes, oldValue, newValue);
}

}  // namespace olk::kernels
