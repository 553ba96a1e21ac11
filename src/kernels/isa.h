// The instruction set whose kernels this process runs.  The processor is
// examined once, at the first call that needs the answer (the library does
// no work at load time), and the answer is kept: every thread computes the
// same value, so a relaxed atomic is enough.
#pragma once

#include <atomic>

#include "kernels/target.h"

namespace olk::kernels {

enum class Isa : int { Portable, Avx2 };

namespace isa_detail {
// -1 until the processor has been examined, then an Isa value.
inline constexpr int kUnknown = -1;
extern std::atomic<int> chosen;
Isa examineProcessor();
}  // namespace isa_detail

// Avx2 when the processor has AVX2, BMI1, BMI2, LZCNT and POPCNT and the
// operating system saves the 256-bit registers; Portable otherwise.  The
// kernels of both give identical results.
inline namespace OLK_TARGET_NAMESPACE {
inline Isa activeIsa() {
    const int known = isa_detail::chosen.load(std::memory_order_relaxed);
    if (known != isa_detail::kUnknown) [[likely]]
        return static_cast<Isa>(known);
    return isa_detail::examineProcessor();
}
}  // namespace OLK_TARGET_NAMESPACE

// Whether this processor can run the kernels of isa.
bool processorSupports(Isa isa);

// For the tests: run the kernels of isa from now on (the processor must
// support it).  Not exported from the shared library.
void forceIsa(Isa isa);

}  // namespace olk::kernels
