// The instruction set whose kernels this process runs.
#pragma once

namespace olk::kernels {

enum class Isa { Portable, Avx2 };
Isa activeIsa();

}  // namespace olk::kernels
