// Byte-mapping kernels: shifting the bytes of one range by an offset (Latin
// case mapping), and replacing one byte value by another.  They read and
// write exactly len bytes.  Lengths up to 64 take the short path below,
// inline and the same for every processor; longer ones the implementation
// activeIsa() chooses.
//
// dst may equal src, provided mapping a mapped byte again changes nothing
// (true of the Latin letter mappings and of every replacement); otherwise
// the two must not overlap.  Some bytes may be written twice, with the same
// value.
#pragma once

#include <cstdint>

#include "kernels/byte_range_sse.h"
#include "kernels/dispatch.h"
#include "kernels/short_scan.h"
#include "kernels/vector_io.h"

namespace olk::kernels {

#define OLK_BYTE_MAP_KERNELS(X)                                                                               \
    X(void, shiftRangeLong, (const uint8_t* src, uint8_t* dst, int32_t len, ByteRangeShift shift),            \
      (src, dst, len, shift))                                                                                 \
    X(void, replaceByteLong, (const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue), \
      (src, dst, len, oldValue, newValue))

OLK_KERNEL_FAMILY(OLK_BYTE_MAP_KERNELS)

inline namespace OLK_TARGET_NAMESPACE {

// len (0..64) bytes mapped with two overlapping loads of 16, 8 or 4 bytes
// (four of 16 from 32 on), all loaded before any is stored, or byte by byte
// below 4.
template <class MapLanes, class MapByte>
inline void mapShort(const uint8_t* src, uint8_t* dst, int32_t len, const MapLanes& map, const MapByte& mapByte) {
    const uint32_t n = static_cast<uint32_t>(len);
    if (n >= 32) {
        const __m128i a = map(load16(src)), b = map(load16(src + 16));
        const __m128i c = map(load16(src + n - 32)), d = map(load16(src + n - 16));
        store16(dst, a), store16(dst + 16, b), store16(dst + n - 32, c), store16(dst + n - 16, d);
    } else if (n >= 16) {
        const __m128i a = map(load16(src)), d = map(load16(src + n - 16));
        store16(dst, a), store16(dst + n - 16, d);
    } else if (n >= 8) {
        const __m128i a = map(load8(src)), d = map(load8(src + n - 8));
        store8(dst, a), store8(dst + n - 8, d);
    } else if (n >= 4) {
        const __m128i a = map(load4(src)), d = map(load4(src + n - 4));
        store4(dst, a), store4(dst + n - 4, d);
    } else {
        for (uint32_t i = 0; i < n; ++i) dst[i] = mapByte(src[i]);
    }
}

// Maps bytes [pos, n) (at least Width of them) with vectors of Width bytes,
// two per round, then one, the last one ending at the end: it maps again
// bytes that are already mapped, which changes nothing.
template <size_t Width, class MapLanes>
inline void mapToEnd(const uint8_t* src, uint8_t* dst, size_t pos, size_t n, const MapLanes& map) {
    using Vector = VectorOf<Width>;
    for (; n - pos > 2 * Width; pos += 2 * Width) {
        const auto low = map(Vector::load(src + pos)), high = map(Vector::load(src + pos + Width));
        Vector::store(dst + pos, low);
        Vector::store(dst + pos + Width, high);
    }
    if (n - pos > Width) {
        Vector::store(dst + pos, map(Vector::load(src + pos)));
        pos += Width;
    }
    Vector::store(dst + n - Width, map(Vector::load(src + n - Width)));
}

// dst[i] = shifted src[i].
inline void shiftRange(const uint8_t* src, uint8_t* dst, int32_t len, ByteRangeShift shift) {
    if (len > kShortScanMax) return shiftRangeLong(src, dst, len, shift);
    const RangeShiftLanes lanes = makeLanes(shift);
    mapShort(
        src, dst, len, [&lanes](__m128i bytes) { return applyShift(bytes, lanes); },
        [shift](uint8_t byte) { return applyShift(byte, shift); });
}

// Lanes equal to oldValue become newValue (SSE2: no blend instruction).
inline __m128i replaceLanes(__m128i bytes, __m128i oldValue, __m128i newValue) {
    const __m128i hit = _mm_cmpeq_epi8(bytes, oldValue);
    return _mm_or_si128(_mm_and_si128(hit, newValue), _mm_andnot_si128(hit, bytes));
}

// dst[i] = newValue where src[i] == oldValue, else src[i].
inline void replaceByte(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue) {
    if (len > kShortScanMax) return replaceByteLong(src, dst, len, oldValue, newValue);
    const __m128i from = _mm_set1_epi8(static_cast<char>(oldValue)), to = _mm_set1_epi8(static_cast<char>(newValue));
    mapShort(
        src, dst, len, [from, to](__m128i bytes) { return replaceLanes(bytes, from, to); },
        [oldValue, newValue](uint8_t byte) { return byte == oldValue ? newValue : byte; });
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
