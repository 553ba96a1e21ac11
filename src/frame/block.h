// The internal block engine: copy, overlap-safe move and fill.  Each returns
// olkResultNullPtr for a null pointer, olkResultSize for a length below 1
// (nothing written), else olkResultOk; callers pass length 0 for empty pieces.
#pragma once

#include <cstdint>

#include "olkch.h"

namespace olk {
OlkResult ownBlockCopy(const void* src, void* dst, int32_t len);
OlkResult ownBlockMove(const void* src, void* dst, int32_t len);
OlkResult ownBlockFill(int32_t value, void* dst, int32_t len);
}  // namespace olk
