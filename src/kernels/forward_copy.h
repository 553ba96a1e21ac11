// A front-to-back copy in pieces, each piece read before it is written, so
// that the destination may start at or before the source inside one buffer.
#pragma once

#include <cstdint>

namespace olk::kernels {

// Copies src[0..n) to dst[0..n); dst == src or dst < src in the same buffer
// is allowed.  Pieces of 128 bytes, then of 1, 2, 4, 8, 16, 32 and 64 bytes
// as the bits of the remaining length ask.
void copyFrontToBack(const uint8_t* src, uint8_t* dst, int32_t n);

}  // namespace olk::kernels
