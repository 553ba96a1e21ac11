// A literal every match holds at an offset from its start: the first
// literal the program must match, when the ways to reach it from the
// match's start can be told and tried cheaply.
#pragma once

#include <cstdint>

#include "pattern/program.h"

namespace olk {

// A count that may grow with n, the number of bytes from an attempt's
// start to the end of the text: fixed + perByte x n.
struct Linear {
    int64_t fixed;
    int64_t perByte;

    int64_t at(int64_t n) const { return fixed + perByte * n; }
};

struct RequiredByte {
    int32_t node;  // the literal: its first byte for a required byte, all of it for a needle
    uint8_t byte;
    int32_t minOffset;
    int32_t maxOffset;  // kUnboundedOffset when a repeat before it has no bound
    Linear pathCost;    // budget units an attempt holds on its way there
    Linear failSteps;   // steps an attempt may take before it fails there
};

inline constexpr int32_t kUnboundedOffset = INT32_MAX;

// A required byte: the constructs before the literal have bounded widths,
// so the costs are fixed.  False when there is none (the program has a
// top-level alternative, the literal is case-blind, or a construct before
// it has no bounded width).
bool findRequiredByte(const RegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out);

// A needle: the same, except that one repeat of a single character before
// the literal may have no bound (its costs then grow with the text);
// false when there is none or it is a required byte.
bool findNeedle(const RegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out);

}  // namespace olk
