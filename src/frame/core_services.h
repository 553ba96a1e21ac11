// The two queries the library imports from the core library.
#pragma once

#include <cstdint>

extern "C" {
// Non-zero when the processor has every feature in mask.  The library asks
// only for kFeatureSse42 (the packed string-compare instructions).
int32_t ownGetFeature(uint64_t mask);
// Stores the size in bytes of the largest cache; 0 on success.
int32_t olkGetMaxCacheSizeB(int32_t* size);
}

namespace olk {
inline constexpr uint64_t kFeatureSse42 = 0x80;

inline bool hasPackedStringCompare() { return ownGetFeature(kFeatureSse42) != 0; }
}  // namespace olk
