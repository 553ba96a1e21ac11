// Byte and substring search kernels.  Forward scans use 256-bit vectors,
// backward scans 128-bit vectors.  Counted inputs are never read outside
// [src, src + len) or [pattern, pattern + patternLen).
#pragma once

#include <cstdint>

namespace olk::kernels {

// Index of the first / last byte equal to value, or -1.
int32_t findByte(const uint8_t* src, int32_t len, uint8_t value);
int32_t findByteReverse(const uint8_t* src, int32_t len, uint8_t value);

// Lowest / highest start of an occurrence of the pattern, or -1.
// Needs patternLen >= 2 and len >= patternLen.
int32_t findSubstring(const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen);
int32_t findSubstringReverse(const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen);

// Number of bytes before the first zero byte.  Counting stops at INT32_MAX:
// a text with no zero among its first INT32_MAX bytes counts as that long.
int32_t zeroTerminatedLength(const uint8_t* text);

// Index of the first byte equal to value (not 0) before the first zero byte,
// or -1; the same as findByte over the zero-terminated length, in one pass.
int32_t findByteBeforeZero(const uint8_t* text, uint8_t value);

}  // namespace olk::kernels
