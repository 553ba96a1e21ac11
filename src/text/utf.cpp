// UTF-8 <-> UTF-16 conversion in either UTF-16 byte order: the entries check
// the pointers and hand the work to the kernels.
#include <cstdint>

#include "exports.h"
#include "kernels/utf.h"

namespace {

// Checks the pointers, converts, and reports the consumed and written counts
// through the length pointers.
template <class Src, class Dst, auto kernel>
OlkResult convertEntry(const Src* src, uint32_t* srcLen, Dst* dst, uint32_t* dstLen, int32_t bigEndian) {
    if (src == nullptr || srcLen == nullptr || dst == nullptr || dstLen == nullptr) return olkResultNullPtr;
    const olk::kernels::UtfProgress done = kernel(src, *srcLen, dst, *dstLen, bigEndian != 0);
    *srcLen = done.consumed;
    *dstLen = done.written;
    return olkResultOk;
}

}  // namespace

OlkResult olk::olksConvertUTF_8u16u(const uint8_t* src, uint32_t* srcLen, uint16_t* dst, uint32_t* dstLen,
                                    int32_t bigEndian) {
    return convertEntry<uint8_t, uint16_t, kernels::utf8ToUtf16>(src, srcLen, dst, dstLen, bigEndian);
}

OlkResult olk::olksConvertUTF_16u8u(const uint16_t* src, uint32_t* srcLen, uint8_t* dst, uint32_t* dstLen,
                                    int32_t bigEndian) {
    return convertEntry<uint16_t, uint8_t, kernels::utf16ToUtf8>(src, srcLen, dst, dstLen, bigEndian);
}
