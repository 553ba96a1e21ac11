/*
 * Copies at ascending offsets only, so with dst at or below src a write lands just on source bytes
 * already read.
 */
#include "kernels/forward_copy.h"

#include "kernels/vector_io.h"

namespace olk::kernels {

void copyFrontToBack(const uint8_t* src, uint8_t* dst, int32_t n) {
    int32_t i = 0;
    for (; n - i >= 128; i += 128) copyPiece<128>(src + i, dst + i);
    // Below 128, so its set bits pick pieces that add up to it exactly: n = 200 leaves 72, copied
    // as 8 and then 64.
    const int32_t rest = n - i;
    if (rest & 1) copyPiece<1>(src + i, dst + i), i += 1;
    if (rest & 2) copyPiece<2>(src + i, dst + i), i += 2;
    if (rest & 4) copyPiece<4>(src + i, dst + i), i += 4;
    if (rest & 8) copyPiece<8>(src + i, dst + i), i += 8;
    if (rest & 16) copyPiece<16>(src + i, dst + i), i += 16;
    if (rest & 32) copyPiece<32>(src + i, dst + i), i += 32;
    if (rest & 64) copyPiece<64>(src + i, dst + i);
}

}  // namespace olk::kernels
