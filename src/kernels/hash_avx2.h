// Shift-and-XOR hash of a byte string, h = (h << 1) ^ c over every byte.
#pragma once

#include <cstdint>

namespace olk::kernels {

// Bit-exact value of the step formula for len bytes at src.
uint32_t shiftXorHashBytes(const uint8_t* src, uint32_t len);

}  // namespace olk::kernels
