// Validating entries of the byte and substring searches.
#include "exports.h"
#include "search_direct.h"

namespace olk {
namespace {

using kernels::kTextTooLong;

// The forward search of a zero-terminated pattern of findLen bytes (not 0)
// in a zero-terminated source.  A source longer than INT32_MAX bytes is
// searched within its first INT32_MAX bytes: an occurrence there is the
// first one whatever follows; without one the answer would lie beyond what
// a 32-bit index describes.
int32_t findInZeroTerminated(const uint8_t* src, const uint8_t* find, int32_t findLen) {
    const int32_t len = kernels::zeroTerminatedLength(src);
    if (findLen == kTextTooLong) return len == kTextTooLong ? kTextTooLong : search_direct::kNotFound;
    if (len != kTextTooLong) return search_direct::firstSubstring(src, len, find, findLen);
    const int32_t found = search_direct::firstSubstring(src, INT32_MAX, find, findLen);
    return found >= 0 ? found : kTextTooLong;
}

}  // namespace

OlkResult olksFindC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index) {
    if (src == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    *index = search_direct::firstByte(src, len, value);
    return olkResultOk;
}

OlkResult olksFindRevC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index) {
    if (src == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    *index = search_direct::lastByte(src, len, value);
    return olkResultOk;
}

OlkResult olksFind_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index) {
    if (src == nullptr || find == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0 || findLen < 0) return olkResultNegativeLength;
    *index = search_direct::firstSubstring(src, len, find, findLen);
    return olkResultOk;
}

OlkResult olksFindRev_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index) {
    if (src == nullptr || find == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0 || findLen < 0) return olkResultNegativeLength;
    *index = search_direct::lastSubstring(src, len, find, findLen);
    return olkResultOk;
}

// Texts of 2^31 bytes or more: see olkch.h.
OlkResult olksFind_Z_8u(const uint8_t* src, const uint8_t* find, int32_t* index) {
    if (src == nullptr || find == nullptr || index == nullptr) return olkResultNullPtr;
    const int32_t findLen = kernels::zeroTerminatedLength(find);
    // An empty pattern is never found; the source need not be counted then.
    const int32_t found = findLen == 0 ? search_direct::kNotFound : findInZeroTerminated(src, find, findLen);
    if (found == kTextTooLong) return olkResultNegativeLength;
    *index = found;
    return olkResultOk;
}

OlkResult olksFindC_Z_8u(const uint8_t* src, uint8_t value, int32_t* index) {
    if (src == nullptr || index == nullptr) return olkResultNullPtr;
    const int32_t found = value == 0 ? kernels::zeroTerminatedLength(src) : kernels::findByteBeforeZero(src, value);
    if (found == kTextTooLong) return olkResultNegativeLength;
    *index = found;
    return olkResultOk;
}

}  // namespace olk
