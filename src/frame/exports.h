// Declarations of the validating entries behind every export.  Each export
// `name` is implemented by olk::name; internal callers call these directly.
#pragma once

#include "olkch.h"

namespace olk {
#define OLK_EXPORT(ret, name, params, args) ret name params;
#include "exports.def"
#undef OLK_EXPORT

inline constexpr int kExportCount = 0
#define OLK_EXPORT(ret, name, params, args) +1
#include "exports.def"
#undef OLK_EXPORT
    ;
}  // namespace olk
