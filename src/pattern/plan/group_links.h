// Links the two ends of every group in a compiled program, and each of its
// separators to the next, so the matcher finds a group's end at its start,
// its start at its end and the next alternative without deriving them
// again at every iteration.
#pragma once

#include "pattern/pattern_state.h"

namespace olk {

// Sets the LinkedNode field of every group-opening node whose body ends in
// a NodeGroupEnd carrying its value, and of that end node, and chains the
// group's separators through their NextAlternative fields.
void linkGroupEnds(OlkPatternState* state);

}  // namespace olk
