// Interface of the core library that olkCH loads beside itself.
#pragma once

#include <stdint.h>

#define OLKCORE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif
/* Non-zero when every feature bit of mask is present (0x80: SSE4.2). */
OLKCORE_API int32_t ownGetFeature(uint64_t mask);
/* Stores the largest cache size in bytes; returns 0, or non-zero when unknown. */
OLKCORE_API int32_t olkGetMaxCacheSizeB(int32_t* size);
#ifdef __cplusplus
}
#endif
