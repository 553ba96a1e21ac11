// Weak placeholders for exports whose family has not landed yet; a family's
// own definition replaces its placeholder at link time.
#include <type_traits>

#pragma GCC diagnostic ignored "-Wunused-parameter"

#include "exports.h"

namespace {
template <class R>
R notImplemented() {
    if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else
        return olkResultBadArg;
}
}  // namespace

#define OLK_EXPORT(ret, name, params, args) \
    __attribute__((weak)) ret olk::name params { return notImplemented<ret>(); }
#include "exports.def"
#undef OLK_EXPORT
