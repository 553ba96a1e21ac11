// The two queries the library imports from the core library.
#pragma once

#include <atomic>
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

namespace core_detail {
inline constexpr int32_t kNotAsked = -1;
inline std::atomic<int32_t> packedCompareAnswer{kNotAsked};
}  // namespace core_detail

// The core library is asked once per process, at the first call that needs
// the answer, and the answer is kept.  A core's answer describes the
// processor, which cannot change while a process runs, so every result is
// the one asking each time would give; asking each time cost a call into
// the core on every set search and set trim.  Racing first callers store
// the same answer, so a relaxed atomic is enough.
inline bool hasPackedStringCompare() {
    int32_t known = core_detail::packedCompareAnswer.load(std::memory_order_relaxed);
    if (known == core_detail::kNotAsked) [[unlikely]] {
        known = ownGetFeature(kFeatureSse42) != 0 ? 1 : 0;
        core_detail::packedCompareAnswer.store(known, std::memory_order_relaxed);
    }
    return known != 0;
}
}  // namespace olk
