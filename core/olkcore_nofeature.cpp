// A core library for tests: it reports no processor feature and knows no cache
// size, so every caller takes its general path.
#include <cstdint>

#include "olkcore.h"

extern "C" {
OLKCORE_API int32_t ownGetFeature(uint64_t) { return 0; }
OLKCORE_API int32_t olkGetMaxCacheSizeB(int32_t*) { return 1; }
}
