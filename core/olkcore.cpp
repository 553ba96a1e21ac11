// Stand-in for the core library: processor-feature test and largest cache
// size, answered from CPUID with the operating system as fallback.
#include <cpuid.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>

#include "olkcore.h"

namespace {

bool cpuHasSse42() {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & bit_SSE4_2) != 0;
}

// Size of the cache described by one deterministic-cache-parameters subleaf
// (Intel leaf 4, AMD leaf 0x8000001D share the encoding); 0 past the last.
uint64_t describedCacheSize(unsigned leaf, unsigned subleaf) {
    unsigned eax, ebx, ecx, edx;
    __cpuid_count(leaf, subleaf, eax, ebx, ecx, edx);
    if ((eax & 0x1F) == 0) return 0;  // no more caches
    uint64_t ways = ((ebx >> 22) & 0x3FF) + 1;
    uint64_t partitions = ((ebx >> 12) & 0x3FF) + 1;
    uint64_t lineSize = (ebx & 0xFFF) + 1;
    uint64_t sets = uint64_t(ecx) + 1;
    return ways * partitions * lineSize * sets;
}

uint64_t largestDescribedCache(unsigned leaf) {
    uint64_t largest = 0;
    for (unsigned subleaf = 0; subleaf < 16; ++subleaf) {
        uint64_t size = describedCacheSize(leaf, subleaf);
        if (size == 0) break;
        if (size > largest) largest = size;
    }
    return largest;
}

uint64_t largestCacheFromCpuid() {
    unsigned eax, ebx, ecx, edx;
    __cpuid(0, eax, ebx, ecx, edx);
    const unsigned maxLeaf = eax;
    const bool amd = ebx == signature_AMD_ebx && edx == signature_AMD_edx && ecx == signature_AMD_ecx;
    if (amd) {
        unsigned maxExtended = __get_cpuid_max(0x80000000, nullptr);
        if (maxExtended >= 0x8000001D && __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) &&
            (ecx & (1u << 22)) != 0)  // topology extensions: leaf 0x8000001D is valid
            return largestDescribedCache(0x8000001D);
        return 0;
    }
    return maxLeaf >= 4 ? largestDescribedCache(4) : 0;
}

uint64_t largestCacheFromSystem() {
    static constexpr int kLevels[] = {_SC_LEVEL1_DCACHE_SIZE, _SC_LEVEL2_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE,
                                      _SC_LEVEL4_CACHE_SIZE};
    uint64_t largest = 0;
    for (int name : kLevels) {
        long size = sysconf(name);
        if (size > 0 && uint64_t(size) > largest) largest = uint64_t(size);
    }
    return largest;
}

// CPUID traps to the hypervisor on virtual machines (microseconds per call),
// and callers ask before every set search, so each answer is worked out once.
// Racing first callers compute the same value; relaxed order is enough.
constexpr int32_t kUnknown = -2;
std::atomic<int32_t> cachedSse42{kUnknown};
std::atomic<int32_t> cachedLargestCache{kUnknown};

int32_t sse42Present() {
    int32_t known = cachedSse42.load(std::memory_order_relaxed);
    if (known == kUnknown) {
        known = cpuHasSse42() ? 1 : 0;
        cachedSse42.store(known, std::memory_order_relaxed);
    }
    return known;
}

// The largest cache in bytes, or 0 when neither the processor nor the
// operating system describes one.
int32_t largestCache() {
    int32_t known = cachedLargestCache.load(std::memory_order_relaxed);
    if (known == kUnknown) {
        uint64_t largest = largestCacheFromCpuid();
        if (largest == 0) largest = largestCacheFromSystem();
        known = largest > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(largest);
        cachedLargestCache.store(known, std::memory_order_relaxed);
    }
    return known;
}

}  // namespace

extern "C" {

OLKCORE_API int32_t ownGetFeature(uint64_t mask) {
    if (mask == 0 || (mask & ~OLKCORE_FEATURE_SSE42) != 0) return 0;  // only SSE4.2 is known
    return sse42Present();
}

OLKCORE_API int32_t olkGetMaxCacheSizeB(int32_t* size) {
    if (size == nullptr) return -1;
    int32_t largest = largestCache();
    if (largest == 0) return 1;
    *size = largest;
    return 0;
}

}  // extern "C"
