// A kernel family lists its kernels once:
//
//   #define OLK_FAMILY_KERNELS(X) X(return type, name, (parameters), (arguments)) ...
//   OLK_KERNEL_FAMILY(OLK_FAMILY_KERNELS)
//
// which declares each kernel in olk::kernels::avx2 and olk::kernels::portable
// (the two implementations, identical in their results) and defines
// olk::kernels::name, a thin inline function that branches on activeIsa().
// Use inside namespace olk::kernels.
#pragma once

#include "kernels/isa.h"
#include "kernels/target.h"

#define OLK_KERNEL_DECLARE(ret, name, params, args) ret name params;
#define OLK_KERNEL_DISPATCH(ret, name, params, args) \
    inline ret name params { return activeIsa() == Isa::Avx2 ? avx2::name args : portable::name args; }
#define OLK_KERNEL_FAMILY(LIST)                        \
    namespace avx2 {                                   \
    LIST(OLK_KERNEL_DECLARE)                           \
    }                                                  \
    namespace portable {                               \
    LIST(OLK_KERNEL_DECLARE)                           \
    }                                                  \
    inline namespace OLK_TARGET_NAMESPACE {            \
    LIST(OLK_KERNEL_DISPATCH)                          \
    }
