// Set search with the packed string-compare instruction, one kernel per
// number of 16-byte set chunks (1 to 5, so sets of up to 80 bytes).
#pragma once

#include <cstdint>

namespace olk::kernels {

// The largest set the kernels take: five chunks, the widest kernel built.
inline constexpr int32_t kPackedFindSetMax = 80;

// Index of the first (findAnyPacked) or last (findRevAnyPacked) byte of
// src[0..len) that occurs in set[0..setLen), or -1.  Needs
// 16 * (Chunks - 1) < setLen <= 16 * Chunks; Chunks == 1 also takes 0.
template <int Chunks>
int32_t findAnyPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen);
template <int Chunks>
int32_t findRevAnyPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen);

// The chunk count whose kernel serves a set of setLen (0..80) bytes.
constexpr int packedChunksFor(int32_t setLen) { return setLen <= 16 ? 1 : (setLen + 15) / 16; }

}  // namespace olk::kernels
