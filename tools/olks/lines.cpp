#include "lines.h"

namespace olks {

// Counted in 16 byte-wide lanes that the compiler can keep in one vector
// register; a lane holds at most 255, so the lanes are summed every 255
// rounds.
long long countLineFeeds(const uint8_t* p, long long n) {
    constexpr long long kLanes = 16, kRounds = 255;
    long long count = 0;
    while (n >= kLanes) {
        uint8_t lanes[kLanes] = {};
        const long long rounds = n / kLanes < kRounds ? n / kLanes : kRounds;
        for (long long r = 0; r < rounds; ++r, p += kLanes)
            for (long long k = 0; k < kLanes; ++k) lanes[k] = static_cast<uint8_t>(lanes[k] + (p[k] == '\n'));
        for (long long k = 0; k < kLanes; ++k) count += lanes[k];
        n -= rounds * kLanes;
    }
    for (long long i = 0; i < n; ++i) count += p[i] == '\n';
    return count;
}

}  // namespace olks
