// A byte every match holds at a bounded offset from its start: the first
// byte of the first literal the program must match, when the constructs
// before it have bounded widths.
#pragma once

#include <cstdint>

#include "pattern/program.h"

namespace olk {

struct RequiredByte {
    uint8_t byte;
    int32_t minOffset;
    int32_t maxOffset;
    int64_t pathCost;  // budget units an attempt holds on its way there
    int64_t failSteps; // steps an attempt may take before it fails there
};

// False when there is no such byte: the program has a top-level
// alternative, the literal is case-blind, or a construct before it has no
// bounded width.
bool findRequiredByte(const OlkRegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out);

}  // namespace olk
