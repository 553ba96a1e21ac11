// An inclusive range of code points, as the script tables list them and a
// NodeRangeList points at them.
#pragma once

#include <cstdint>

namespace olk {

struct CodeRange {
    int32_t first;
    int32_t last;
};

}  // namespace olk
