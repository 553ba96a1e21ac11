/*
 * Tests CPUID and XCR0 for the features the AVX2 kernels need and keeps the outcome in one atomic,
 * which activeIsa reads. While that holds kUnknown, activeIsa calls examineProcessor to fill it.
 * forceIsa overwrites the same atomic, whereas processorSupports asks the processor afresh and
 * leaves it alone.
 */
#include "kernels/isa.h"

#include <cpuid.h>

#include <cstdint>

namespace olk::kernels {
namespace isa_detail {

std::atomic<int> chosen{kUnknown};

namespace {

// Leaf 1, ECX.
constexpr unsigned kPopcnt = 1u << 23;
constexpr unsigned kOsSavesState = 1u << 27;  // OSXSAVE: XGETBV may run
constexpr unsigned kAvx = 1u << 28;
// Leaf 7 subleaf 0, EBX.
constexpr unsigned kBmi1 = 1u << 3;
constexpr unsigned kAvx2 = 1u << 5;
constexpr unsigned kBmi2 = 1u << 8;
// Leaf 0x80000001, ECX.
constexpr unsigned kLzcnt = 1u << 5;
// XCR0: the operating system saves the SSE and the upper YMM halves.
constexpr uint64_t kXmmYmmState = 0x6;

uint64_t extendedControlRegister0() {
    uint32_t low, high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return uint64_t{high} << 32 | low;
}

bool hasAvx2Set() {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const unsigned leaf1 = ecx;
    // OSXSAVE must be confirmed before the next step, because XGETBV raises an invalid-opcode
    // fault where the operating system has not enabled it.
    if ((leaf1 & (kPopcnt | kOsSavesState | kAvx)) != (kPopcnt | kOsSavesState | kAvx)) return false;
    if ((extendedControlRegister0() & kXmmYmmState) != kXmmYmmState) return false;
    // The call returns 0 when the processor's highest leaf is below 7, so an older processor ends
    // up with Portable.
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    if ((ebx & (kBmi1 | kAvx2 | kBmi2)) != (kBmi1 | kAvx2 | kBmi2)) return false;
    if (!__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & kLzcnt) != 0;
}

}  // namespace

Isa examineProcessor() {
    const Isa isa = hasAvx2Set() ? Isa::Avx2 : Isa::Portable;
    chosen.store(static_cast<int>(isa), std::memory_order_relaxed);
    return isa;
}

}  // namespace isa_detail

bool processorSupports(Isa isa) { return isa == Isa::Portable || isa_detail::hasAvx2Set(); }

void forceIsa(Isa isa) { isa_detail::chosen.store(static_cast<int>(isa), std::memory_order_relaxed); }

}  // namespace olk::kernels
