// 128-bit byte-mapping kernels: shifting the bytes of one range by an offset
// (Latin case mapping), and replacing one byte value by another.  They read
// and write exactly len bytes.
#pragma once

#include <cstdint>

#include "kernels/byte_range_sse.h"

namespace olk::kernels {

// dst[i] = shifted src[i].  dst may equal src, provided the shifted range
// does not land inside itself (mapping twice must change nothing), as is the
// case for the Latin letter mappings; otherwise the two must not overlap.
void shiftRangeCopy(const uint8_t* src, uint8_t* dst, int32_t len, ByteRangeShift shift);

// str[i] = shifted str[i], with the same condition on the shift.
void shiftRangeInPlace(uint8_t* str, int32_t len, ByteRangeShift shift);

// dst[i] = newValue where src[i] == oldValue, else src[i].  dst may equal src.
void replaceByte(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldValue, uint8_t newValue);

}  // namespace olk::kernels
