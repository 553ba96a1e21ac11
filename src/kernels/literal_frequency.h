// How often each byte value occurs in ordinary text (English prose, source
// code, markup and logs), for choosing the bytes of a literal that a screen
// compares: the rarer the byte, the fewer false candidates.
#pragma once

#include <cstdint>

namespace olk::kernels {

// Relative frequency of a byte: occurrences in about 10,000 bytes of such
// text, at least 1 for every value.
uint32_t byteFrequency(uint8_t byte);

// The frequency of the bytes that match `byte` when case is ignored: both
// cases of a letter together, any other byte alone.
uint32_t caseBlindFrequency(uint8_t byte);

}  // namespace olk::kernels
