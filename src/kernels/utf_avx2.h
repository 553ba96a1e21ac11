// Vector runs of the UTF-8 <-> UTF-16 conversions.  Each converts whole
// sequences from the start of the source while both a full block of source
// and room for a block's worst-case output remain, and stops before any
// sequence it leaves to the one-sequence rule (a sequence or surrogate pair
// cut by the block end).  The output is exactly
// that of the one-sequence rule.  Bytes of the destination past the reported
// written count, but inside the capacity, may have been used as scratch.
#pragma once

#include <cstdint>

namespace olk::kernels {

struct UtfProgress {
    uint32_t consumed;  // source elements
    uint32_t written;   // destination elements
};

UtfProgress utf8ToUtf16Run(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity,
                           bool bigEndian);
UtfProgress utf16ToUtf8Run(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity,
                           bool bigEndian);

}  // namespace olk::kernels
