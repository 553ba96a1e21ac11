// Set search without the packed string-compare instruction: a byte loop for
// short sources, a membership table for large sets, broadcast compares else.
#pragma once

#include <cstdint>

namespace olk::kernels {

// Index of the first (findAnyGeneral) or last (findRevAnyGeneral) byte of
// src[0..len) that occurs in set[0..setLen), or -1.  Any set length.
int32_t findAnyGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen);
int32_t findRevAnyGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen);

}  // namespace olk::kernels
