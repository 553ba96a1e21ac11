#include "kernels/isa.h"

namespace olk::kernels {

// The library is built for processors with AVX2.
Isa activeIsa() { return Isa::Avx2; }

}  // namespace olk::kernels
