// The byte and substring searches without argument checks, for the
// library's own callers (string lists, the regular-expression search's
// literal scans): the results of olksFindC_8u, olksFindRevC_8u, olksFind_8u
// and olksFindRev_8u for arguments already known to be valid (pointers not
// null, lengths not negative).
#pragma once

#include <cstdint>

#include "kernels/find.h"

namespace olk::search_direct {

inline constexpr int32_t kNotFound = -1;

inline int32_t firstByte(const uint8_t* src, int32_t len, uint8_t value) {
    return kernels::findByte(src, len, value);
}

inline int32_t lastByte(const uint8_t* src, int32_t len, uint8_t value) {
    return kernels::findByteReverse(src, len, value);
}

// An empty pattern, or one longer than the source, is never found.
inline int32_t firstSubstring(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen) {
    if (len < 1 || findLen < 1 || len < findLen) return kNotFound;
    if (findLen == 1) return kernels::findByte(src, len, find[0]);
    return kernels::findSubstring(src, len, find, findLen);
}

inline int32_t lastSubstring(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen) {
    if (len < 1 || findLen < 1 || len < findLen) return kNotFound;
    if (findLen == 1) return kernels::findByteReverse(src, len, find[0]);
    return kernels::findSubstringReverse(src, len, find, findLen);
}

}  // namespace olk::search_direct
