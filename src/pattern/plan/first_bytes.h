// The bytes a match can begin with, worked out from the program's first
// consuming constructs.
#pragma once

#include <cstdint>

#include "pattern/program.h"

namespace olk {

struct ByteBitmap {
    uint64_t words[4];

    void add(int b) { words[b >> 6] |= uint64_t{1} << (b & 63); }
    bool has(uint8_t b) const { return (words[b >> 6] >> (b & 63)) & 1; }
};

struct FirstBytes {
    ByteBitmap set;
    // Steps an attempt at a position whose byte is outside the set may take
    // before it fails (generous, see skip_bounds.h).
    int64_t failSteps;
};

// False when the first bytes cannot be told: a top-level alternative may
// match empty, begins with a construct the analysis does not follow, or
// holds too much of the recursion budget on its way to the first byte.
// Exact for bytes below 0xC0 (one character each, or a lone continuation
// byte); every lead byte of a longer sequence is admitted.
bool findFirstBytes(const RegexNode* nodes, int32_t nodeCount, uint32_t options, FirstBytes* out);

}  // namespace olk
