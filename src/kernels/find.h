// Byte and substring search kernels.  Counted inputs are never read outside
// [src, src + len) or [pattern, pattern + patternLen).  Inputs of up to 64
// bytes take the short path of short_scan.h, inline and the same for every
// processor; longer ones the implementation activeIsa() chooses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/dispatch.h"
#include "kernels/short_scan.h"

namespace olk::kernels {

// A zero-terminated text whose length a signed 32-bit value cannot hold.
inline constexpr int32_t kTextTooLong = -2;

#define OLK_FIND_KERNELS(X)                                                                                     \
    /* Index of the first / last byte equal to value, or -1. */                                               \
    X(int32_t, findByteLong, (const uint8_t* src, int32_t len, uint8_t value), (src, len, value))              \
    X(int32_t, findByteReverseLong, (const uint8_t* src, int32_t len, uint8_t value), (src, len, value))       \
    /* Lowest / highest start of an occurrence; needs patternLen >= 2 and len >= patternLen. */               \
    X(int32_t, findSubstring, (const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen),   \
      (src, len, pattern, patternLen))                                                                          \
    X(int32_t, findSubstringReverse,                                                                            \
      (const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen), (src, len, pattern, patternLen)) \
    /* Bytes before the first zero byte; kTextTooLong when none of the first 2^31 bytes is zero. */          \
    X(int32_t, zeroTerminatedLength, (const uint8_t* text), (text))                                            \
    /* Index of the first byte equal to value (not 0) before the first zero byte, or -1; kTextTooLong when */ \
    /* neither it nor the terminator lies within the first INT32_MAX bytes (a zero at index INT32_MAX */     \
    /* ends a text of INT32_MAX bytes and gives -1). */                                                        \
    X(int32_t, findByteBeforeZero, (const uint8_t* text, uint8_t value), (text, value))

OLK_KERNEL_FAMILY(OLK_FIND_KERNELS)

inline namespace OLK_TARGET_NAMESPACE {

// What the zero-terminated kernels report for the offset of the first stop
// byte (a zero, or the value searched for); offsets above INT32_MAX mean
// none lies at or before it.
inline int32_t lengthFromStop(size_t at) {
    return at <= static_cast<size_t>(INT32_MAX) ? static_cast<int32_t>(at) : kTextTooLong;
}
inline int32_t indexFromStop(const uint8_t* text, size_t at) {
    if (at > static_cast<size_t>(INT32_MAX)) return kTextTooLong;
    if (text[at] == 0) return -1;
    return at < static_cast<size_t>(INT32_MAX) ? static_cast<int32_t>(at) : kTextTooLong;
}

inline int32_t findByte(const uint8_t* src, int32_t len, uint8_t value) {
    if (len <= kShortScanMax) return firstIndex(shortMatchMask(src, len, value));
    return findByteLong(src, len, value);
}

inline int32_t findByteReverse(const uint8_t* src, int32_t len, uint8_t value) {
    if (len <= kShortScanMax) return lastIndex(shortMatchMask(src, len, value));
    return findByteReverseLong(src, len, value);
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::kernels
