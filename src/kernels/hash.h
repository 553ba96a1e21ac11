// Shift-and-XOR hash of a byte string, h = (h << 1) ^ c over every byte.
// The kernel reads at most the last 32 bytes with SSE2, so its one portable
// implementation serves every processor.
#pragma once

#include <cstdint>

namespace olk::kernels {

namespace portable {
uint32_t shiftXorHashBytes(const uint8_t* src, uint32_t len);
}  // namespace portable

// Bit-exact value of the step formula for len bytes at src.
inline uint32_t shiftXorHashBytes(const uint8_t* src, uint32_t len) { return portable::shiftXorHashBytes(src, len); }

}  // namespace olk::kernels
