// Set trimming with plain 128-bit compares: each source byte is broadcast
// and compared with the whole set at once.
#pragma once

#include <cstdint>

namespace olk::kernels {

// Sets of at least this many bytes are walked in 16-byte chunks, smaller
// ones of more than 16 bytes in 8-byte chunks: the kernel's design values,
// one for trimming the start and one for the end and both ends, kept since
// (trim_test covers both sides of each).
inline constexpr int32_t kStartTrimWideChunksFrom = 57;
inline constexpr int32_t kBothEndsTrimWideChunksFrom = 132;

// Index of the first byte of src[0..len) not in set[0..setLen) (setLen >= 1),
// len if none.
int32_t keptStartGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen,
                         int32_t wideChunksFrom);
// One past the last byte of src[0..len) not in the set, 0 if none.
int32_t keptEndGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen,
                       int32_t wideChunksFrom);

// Copies src[0..n) to dst[0..n) front to back; dst == src, or dst before src
// in the same buffer, is allowed.
void copyKeptGeneral(const uint8_t* src, uint8_t* dst, int32_t n);

}  // namespace olk::kernels
