// The header check a search makes before it runs an object.
#pragma once

#include "pattern/pattern_state.h"

namespace olk {

// Whether every header field the search and the matcher index with lies in
// the range a compile can give it, so that no corrupted header leads either
// outside the object's fixed areas or its node area.  The object's size is
// not known here, so the node count is held to what the largest object a
// 32-bit size describes can hold.  Cheap: it reads the header and node 0.
bool patternHeaderIsSound(const OlkPatternState* state);

}  // namespace olk
