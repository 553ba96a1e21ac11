// The UTF conversions for any x86-64 processor: the one-sequence rule, step
// by step.
#include "kernels/utf.h"
#include "text/utf_rule.h"

namespace olk::kernels::portable {

UtfProgress utf8ToUtf16(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity, bool bigEndian) {
    // Both positions start at zero and are handed to the rule, which moves them on; their final
    // values are the result.
    uint32_t in = 0, out = 0;
    if (bigEndian)
        utf::utf8ToUtf16ByRule<true>(src, srcLen, dst, dstCapacity, in, out);
    else
        utf::utf8ToUtf16ByRule<false>(src, srcLen, dst, dstCapacity, in, out);
    // Here in counts source bytes and out counts 16-bit units.
    return {in, out};
}

UtfProgress utf16ToUtf8(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity, bool bigEndian) {
    uint32_t in = 0, out = 0;
    // The byte order now concerns the source units, as UTF-8 output has none.
    if (bigEndian)
        utf::utf16ToUtf8ByRule<true>(src, srcLen, dst, dstCapacity, in, out);
    else
        utf::utf16ToUtf8ByRule<false>(src, srcLen, dst, dstCapacity, in, out);
    return {in, out};
}

}  // namespace olk::kernels::portable
