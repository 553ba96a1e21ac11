// Inline helpers with intrinsics are compiled into files built with
// different instruction sets.  Each such header puts them in the inline
// namespace named here for the including file's flags, so the linker never
// merges an AVX2 copy of a helper with the baseline copy of the same helper
// (which would let baseline code run AVX2 instructions).
#pragma once

#if defined(__AVX2__)
#define OLK_TARGET_NAMESPACE target_avx2
#elif defined(__SSE4_2__)
#define OLK_TARGET_NAMESPACE target_sse42
#else
#define OLK_TARGET_NAMESPACE target_baseline
#endif
