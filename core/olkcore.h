// Interface of the core library that olkCH loads beside itself.
#pragma once

#include <stdint.h>

#define OLKCORE_API __attribute__((visibility("default")))

/* The feature bit of the packed string-compare instructions (SSE4.2). */
#define OLKCORE_FEATURE_SSE42 UINT64_C(0x80)

#ifdef __cplusplus
extern "C" {
#endif
/* Non-zero when every feature bit of mask is present. */
OLKCORE_API int32_t ownGetFeature(uint64_t mask);
/* Stores the largest cache size in bytes; returns 0, or non-zero when unknown. */
OLKCORE_API int32_t olkGetMaxCacheSizeB(int32_t* size);
#ifdef __cplusplus
}
#endif
