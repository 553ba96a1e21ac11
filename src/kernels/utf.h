// UTF-8 <-> UTF-16 conversion kernels.  Each converts from the start of the
// source until the source is used up or the next sequence (or surrogate
// pair) does not fit in the destination, exactly as the one-sequence rule of
// text/utf_rule.h does, and reports how far it got.  Destination elements
// past the written count, within the capacity, may have been used as
// scratch.  bigEndian: the UTF-16 units are stored byte-swapped.
#pragma once

#include <cstdint>

#include "kernels/dispatch.h"

namespace olk::kernels {

struct UtfProgress {
    uint32_t consumed;  // source elements
    uint32_t written;   // destination elements
};

#define OLK_UTF_KERNELS(X)                                                                                    \
    X(UtfProgress, utf8ToUtf16, (const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity,   \
                                 bool bigEndian),                                                            \
      (src, srcLen, dst, dstCapacity, bigEndian))                                                             \
    X(UtfProgress, utf16ToUtf8, (const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity,   \
                                 bool bigEndian),                                                            \
      (src, srcLen, dst, dstCapacity, bigEndian))

OLK_KERNEL_FAMILY(OLK_UTF_KERNELS)

}  // namespace olk::kernels
