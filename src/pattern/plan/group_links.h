// Links the two ends of every group in a compiled program, so the matcher
// finds a group's end at its start and its start at its end without
// deriving them again at every iteration.
#pragma once

#include "pattern/pattern_state.h"

namespace olk {

// Sets the LinkedNode field of every group-opening node whose body ends in
// a NodeGroupEnd carrying its value, and of that end node.
void linkGroupEnds(OlkPatternState* state);

}  // namespace olk
