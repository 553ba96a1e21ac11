// Linked into every test program over the library objects: with
// OLKCH_TEST_ISA=portable in the environment the program runs the portable
// kernels, so the whole suite can be run once more without AVX2.
#include <cstdlib>
#include <cstring>

#include "kernels/isa.h"

namespace {

struct IsaFromEnvironment {
    IsaFromEnvironment() {
        const char* isa = std::getenv("OLKCH_TEST_ISA");
        if (isa != nullptr && std::strcmp(isa, "portable") == 0) olk::kernels::forceIsa(olk::kernels::Isa::Portable);
    }
};

const IsaFromEnvironment isaFromEnvironment;

}  // namespace
