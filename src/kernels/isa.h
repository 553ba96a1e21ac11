// The instruction set the kernels run with, chosen once per process.  This
// build targets AVX2 throughout, so the answer is fixed.
#pragma once

namespace olk::kernels {

enum class Isa { Portable, Avx2 };

inline Isa activeIsa() { return Isa::Avx2; }

}  // namespace olk::kernels
