// The layout rules every compiled program keeps, checked node by node: the
// tests, the compile fuzzer and `olks dump --check` run it over what the
// compiler wrote.  Reads the object through its layout only.
#pragma once

#include <cstddef>
#include <string>

#include "pattern/pattern_state.h"

namespace olk {

// An empty string for a sound program in an object of objectSize bytes,
// else the first thing wrong ("node 3: ...").
std::string checkProgramLayout(const OlkPatternState& state, size_t objectSize);

}  // namespace olk
