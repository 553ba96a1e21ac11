// 128-bit comparison kernels.  Each reads exactly len bytes of both strings
// and stops at the first 16-byte block that holds a difference.
#pragma once

#include <cstdint>

#include "kernels/byte_range_sse.h"

namespace olk::kernels {

// a[i] - b[i] at the lowest differing position i, 0 when all len bytes agree.
int32_t compareBytes(const uint8_t* a, const uint8_t* b, int32_t len);

// Whether all len bytes agree.
bool equalBytes(const uint8_t* a, const uint8_t* b, int32_t len);

// As compareBytes after applying fold to every byte of both strings.
int32_t compareFolded(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold);

}  // namespace olk::kernels
