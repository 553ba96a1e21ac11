// Set trimming with the packed string-compare instruction.
#pragma once

#include <cstdint>

namespace olk::kernels {

// Index of the first byte of src[0..len) not in set[0..setLen), len if none.
int32_t keptStartPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen);
// One past the last byte of src[0..len) not in the set, 0 if none.
int32_t keptEndPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen);

}  // namespace olk::kernels
