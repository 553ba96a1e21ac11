// Validating entries of the comparisons of two strings of one length.
#include "exports.h"
#include "kernels/compare.h"

namespace olk {
namespace {

// 'A'..'Z' folded onto 'a'..'z'.
constexpr kernels::ByteRangeShift kFoldLatinUpper{0x41, 0x5A, 0x20};

OlkResult checkPair(const uint8_t* src1, const uint8_t* src2, int32_t len, const int32_t* result) {
    if (src1 == nullptr || src2 == nullptr || result == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    return olkResultOk;
}

}  // namespace

OlkResult olksCompare_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    if (OlkResult status = checkPair(src1, src2, len, result); status != olkResultOk) return status;
    *result = kernels::compareBytes(src1, src2, len);
    return olkResultOk;
}

OlkResult olksCompareIgnoreCaseLatin_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    if (OlkResult status = checkPair(src1, src2, len, result); status != olkResultOk) return status;
    *result = kernels::compareFolded(src1, src2, len, kFoldLatinUpper);
    return olkResultOk;
}

OlkResult olksEqual_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    if (OlkResult status = checkPair(src1, src2, len, result); status != olkResultOk) return status;
    *result = kernels::equalBytes(src1, src2, len) ? 1 : 0;
    return olkResultOk;
}

}  // namespace olk
