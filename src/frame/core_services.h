// The two queries the library imports from the core library.
#pragma once

#include <atomic>
#include <cstdint>

#include "olkcore.h"

namespace olk {
// The one feature the library asks for: the packed string-compare
// instructions.
inline constexpr uint64_t kFeatureSse42 = OLKCORE_FEATURE_SSE42;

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
