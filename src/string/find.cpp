// Validating entries of the byte and substring searches.
#include "exports.h"
#include "kernels/find_avx2.h"

namespace olk {
namespace {

constexpr int32_t kNotFound = -1;

int32_t findForward(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen) {
    if (len < 1 || findLen < 1 || len < findLen) return kNotFound;
    if (findLen == 1) return kernels::findByte(src, len, find[0]);
    return kernels::findSubstring(src, len, find, findLen);
}

int32_t findBackward(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen) {
    if (len < 1 || findLen < 1 || len < findLen) return kNotFound;
    if (findLen == 1) return kernels::findByteReverse(src, len, find[0]);
    return kernels::findSubstringReverse(src, len, find, findLen);
}

}  // namespace

OlkResult olksFindC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index) {
    if (src == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    *index = kernels::findByte(src, len, value);
    return olkResultOk;
}

OlkResult olksFindRevC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index) {
    if (src == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    *index = kernels::findByteReverse(src, len, value);
    return olkResultOk;
}

OlkResult olksFind_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index) {
    if (src == nullptr || find == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0 || findLen < 0) return olkResultNegativeLength;
    *index = findForward(src, len, find, findLen);
    return olkResultOk;
}

OlkResult olksFindRev_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index) {
    if (src == nullptr || find == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0 || findLen < 0) return olkResultNegativeLength;
    *index = findBackward(src, len, find, findLen);
    return olkResultOk;
}

OlkResult olksFind_Z_8u(const uint8_t* src, const uint8_t* find, int32_t* index) {
    if (src == nullptr || find == nullptr || index == nullptr) return olkResultNullPtr;
    const int32_t findLen = kernels::zeroTerminatedLength(find);
    // An empty pattern is never found; the source need not be counted then.
    const int32_t len = findLen == 0 ? 0 : kernels::zeroTerminatedLength(src);
    *index = findForward(src, len, find, findLen);
    return olkResultOk;
}

OlkResult olksFindC_Z_8u(const uint8_t* src, uint8_t value, int32_t* index) {
    if (src == nullptr || index == nullptr) return olkResultNullPtr;
    *index = value == 0 ? kernels::zeroTerminatedLength(src) : kernels::findByteBeforeZero(src, value);
    return olkResultOk;
}

}  // namespace olk
