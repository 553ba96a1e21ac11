// Validating entries of Latin case mapping and byte replacement.
#include "exports.h"
#include "kernels/byte_map.h"

namespace olk {
namespace {

// Both bounds are inclusive and the third value is added to a byte inside them: 0x41 ('A') becomes
// 0x61 ('a'), while 0x5B and bytes from 0x80 on stay as they are.
constexpr kernels::ByteRangeShift kToLower{0x41, 0x5A, 0x20};
constexpr kernels::ByteRangeShift kToUpper{0x61, 0x7A, -0x20};

// Pointers are tested before the length, so a null pointer with a negative length reports
// olkResultNullPtr. A null pointer is refused even when len is 0.
OlkResult checkCopy(const uint8_t* src, const uint8_t* dst, int32_t len) {
    if (src == nullptr || dst == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    return olkResultOk;
}

OlkResult checkInPlace(const uint8_t* str, int32_t len) {
    if (str == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    return olkResultOk;
}

// The shift alone decides the direction of the mapping. A failed check returns before the kernel
// runs, leaving dst untouched.
OlkResult mapCopy(const uint8_t* src, uint8_t* dst, int32_t len, kernels::ByteRangeShift shift) {
    if (OlkResult status = checkCopy(src, dst, len); status != olkResultOk) return status;
    kernels::shiftRange(src, dst, len, shift);
    return olkResultOk;
}

OlkResult mapInPlace(uint8_t* str, int32_t len, kernels::ByteRangeShift shift) {
    if (OlkResult status = checkInPlace(str, len); status != olkResultOk) return status;
    // Source and destination are the same buffer here, so shiftRange has to keep accepting exact
    // overlap.
    kernels::shiftRange(str, str, len, shift);
    return olkResultOk;
}

}  // namespace

OlkResult olksLowercaseLatin_8u(const uint8_t* src, uint8_t* dst, int32_t len) { return mapCopy(src, dst, len, kToLower); }

OlkResult olksLowercaseLatin_8u_I(uint8_t* srcDst, int32_t len) { return mapInPlace(srcDst, len, kToLower); }

OlkResult olksUppercaseLatin_8u(const uint8_t* src, uint8_t* dst, int32_t len) { return mapCopy(src, dst, len, kToUpper); }

OlkResult olksUppercaseLatin_8u_I(uint8_t* srcDst, int32_t len) { return mapInPlace(srcDst, len, kToUpper); }

OlkResult olksReplaceC_8u(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldVal, uint8_t newVal) {
    if (OlkResult status = checkCopy(src, dst, len); status != olkResultOk) return status;
    kernels::replaceByte(src, dst, len, oldVal, newVal);
    return olkResultOk;
}

}  // namespace olk
