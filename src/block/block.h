// The internal block engine: copy, overlap-safe move and fill.  Each returns
// olkResultNullPtr for a null pointer, olkResultSize for a length below 1
// (nothing written), else olkResultOk; callers pass length 0 for empty pieces.
// Pieces of up to 64 bytes are moved inline; longer ones by the strategies
// of block.cpp.
#pragma once

#include <cstdint>

#include "kernels/short_copy.h"
#include "olkch.h"

namespace olk {

namespace block_detail {
void copyLong(const uint8_t* src, uint8_t* dst, int32_t len);
void moveLong(const uint8_t* src, uint8_t* dst, int32_t len);
void fillLong(uint8_t value, uint8_t* dst, int32_t len);

// A short move is a short copy: every piece is loaded before any is stored.
template <void (*kLong)(const uint8_t*, uint8_t*, int32_t)>
inline OlkResult copyShortOrLong(const void* src, void* dst, int32_t len) {
    if (src == nullptr || dst == nullptr) return olkResultNullPtr;
    if (len < 1) return olkResultSize;
    const auto* from = static_cast<const uint8_t*>(src);
    auto* to = static_cast<uint8_t*>(dst);
    if (len <= kernels::kShortCopyMax)
        kernels::copyShort(from, to, len);
    else
        kLong(from, to, len);
    return olkResultOk;
}
}  // namespace block_detail

inline OlkResult ownBlockCopy(const void* src, void* dst, int32_t len) {
    return block_detail::copyShortOrLong<block_detail::copyLong>(src, dst, len);
}

inline OlkResult ownBlockMove(const void* src, void* dst, int32_t len) {
    return block_detail::copyShortOrLong<block_detail::moveLong>(src, dst, len);
}

inline OlkResult ownBlockFill(int32_t value, void* dst, int32_t len) {
    if (dst == nullptr) return olkResultNullPtr;
    if (len < 1) return olkResultSize;
    auto* to = static_cast<uint8_t*>(dst);
    if (len <= kernels::kShortCopyMax)
        kernels::fillShort(static_cast<uint8_t>(value), to, len);
    else
        block_detail::fillLong(static_cast<uint8_t>(value), to, len);
    return olkResultOk;
}

}  // namespace olk
