// Running tests over every kernel implementation this processor can run.
#pragma once

#include <vector>

#include "kernels/isa.h"

namespace olktest {

using olk::kernels::Isa;

inline std::vector<Isa> runnableIsas() {
    std::vector<Isa> isas{Isa::Portable};
    if (olk::kernels::processorSupports(Isa::Avx2)) isas.push_back(Isa::Avx2);
    return isas;
}

inline const char* isaName(Isa isa) { return isa == Isa::Avx2 ? "avx2" : "portable"; }

// Runs the kernels of isa while it lives, then those chosen before.
class IsaScope {
public:
    explicit IsaScope(Isa isa) : previous_(olk::kernels::activeIsa()) { olk::kernels::forceIsa(isa); }
    ~IsaScope() { olk::kernels::forceIsa(previous_); }
    IsaScope(const IsaScope&) = delete;
    IsaScope& operator=(const IsaScope&) = delete;

private:
    Isa previous_;
};

}  // namespace olktest
