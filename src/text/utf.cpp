// UTF-8 <-> UTF-16 conversion in either UTF-16 byte order.  The vector runs
// take what they can; the one-sequence rule takes each sequence they leave,
// and the two alternate until the source is consumed or the destination full.
#include <cstdint>

#include "exports.h"
#include "kernels/utf_avx2.h"
#include "text/utf_rule.h"

namespace {

using olk::kernels::UtfProgress;

// Converts one sequence by the rule; false when the source is empty or the
// sequence's units do not fit.
bool convertOneUtf8Sequence(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity,
                            bool bigEndian, UtfProgress& at) {
    using namespace olk::utf;
    if (at.consumed == srcLen) return false;
    const Decoded d = decodeUtf8(src + at.consumed, srcLen - at.consumed);
    const uint32_t units = utf16UnitsFor(d.value);
    if (dstCapacity - at.written < units) return false;
    uint16_t out[2] = {uint16_t(d.value), 0};
    if (units == 2) out[0] = highSurrogateOf(d.value), out[1] = lowSurrogateOf(d.value);
    for (uint32_t u = 0; u < units; ++u) dst[at.written + u] = bigEndian ? byteSwapped(out[u]) : out[u];
    at.consumed += d.length;
    at.written += units;
    return true;
}

bool convertOneUtf16Item(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity,
                         bool bigEndian, UtfProgress& at) {
    using namespace olk::utf;
    if (at.consumed == srcLen) return false;
    const Encodable e = nextUtf16Item(src + at.consumed, srcLen - at.consumed, bigEndian);
    const uint32_t bytes = utf8BytesFor(e.value);
    if (dstCapacity - at.written < bytes) return false;
    encodeUtf8(e.value, bytes, dst + at.written);
    at.consumed += e.units;
    at.written += bytes;
    return true;
}

template <class Src, class Dst, auto vectorRun, auto oneStep>
UtfProgress convert(const Src* src, uint32_t srcLen, Dst* dst, uint32_t dstCapacity, bool bigEndian) {
    UtfProgress at = {0, 0};
    do {
        const UtfProgress run =
            vectorRun(src + at.consumed, srcLen - at.consumed, dst + at.written, dstCapacity - at.written, bigEndian);
        at.consumed += run.consumed;
        at.written += run.written;
    } while (oneStep(src, srcLen, dst, dstCapacity, bigEndian, at));
    return at;
}

// Checks the pointers, converts, and reports the consumed and written counts
// through the length pointers.
template <class Src, class Dst, auto vectorRun, auto oneStep>
OlkResult convertEntry(const Src* src, uint32_t* srcLen, Dst* dst, uint32_t* dstLen, int32_t bigEndian) {
    if (src == nullptr || srcLen == nullptr || dst == nullptr || dstLen == nullptr) return olkResultNullPtr;
    const UtfProgress done = convert<Src, Dst, vectorRun, oneStep>(src, *srcLen, dst, *dstLen, bigEndian != 0);
    *srcLen = done.consumed;
    *dstLen = done.written;
    return olkResultOk;
}

}  // namespace

OlkResult olk::olksConvertUTF_8u16u(const uint8_t* src, uint32_t* srcLen, uint16_t* dst, uint32_t* dstLen,
                                    int32_t bigEndian) {
    return convertEntry<uint8_t, uint16_t, kernels::utf8ToUtf16Run, convertOneUtf8Sequence>(src, srcLen, dst, dstLen,
                                                                                            bigEndian);
}

OlkResult olk::olksConvertUTF_16u8u(const uint16_t* src, uint32_t* srcLen, uint8_t* dst, uint32_t* dstLen,
                                    int32_t bigEndian) {
    return convertEntry<uint16_t, uint8_t, kernels::utf16ToUtf8Run, convertOneUtf16Item>(src, srcLen, dst, dstLen,
                                                                                         bigEndian);
}
