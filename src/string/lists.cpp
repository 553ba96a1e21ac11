// Validating entries of the string-list operations: joining a list into one
// string and splitting a string into caller-supplied slots.  Elements are
// checked when they are reached, so the ones before a bad element are
// already written.
#include <cstdint>

#include "block/block.h"
#include "exports.h"
#include "search_direct.h"

namespace olk {
namespace {

constexpr int32_t kNoDelimiter = -1;

OlkResult checkElement(const uint8_t* ptr, int32_t len) {
    if (ptr == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    return olkResultOk;
}

// The joins of both concatenations; delimiter is a byte value or kNoDelimiter.
OlkResult joinList(const uint8_t* const* srcs, const int32_t* lens, int32_t count, int32_t delimiter, uint8_t* dst) {
    if (srcs == nullptr || lens == nullptr || dst == nullptr) return olkResultNullPtr;
    if (count < 1) return olkResultSize;
    for (int32_t i = 0; i < count; ++i) {
        if (OlkResult status = checkElement(srcs[i], lens[i]); status != olkResultOk) return status;
        if (i > 0 && delimiter != kNoDelimiter) *dst++ = static_cast<uint8_t>(delimiter);
        ownBlockCopy(srcs[i], dst, lens[i]);
        dst += lens[i];
    }
    return olkResultOk;
}

// Length of the field at the start of [p, p + remaining): up to the next
// delimiter, or everything when there is none.
int32_t fieldLength(const uint8_t* p, int32_t remaining, uint8_t delim) {
    const int32_t index = search_direct::firstByte(p, remaining, delim);
    return index < 0 ? remaining : index;
}

}  // namespace

OlkResult olksConcat_8u_D2L(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t* dst) {
    return joinList(srcs, lens, count, kNoDelimiter, dst);
}

OlkResult olksConcatC_8u_D2L(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t delim,
                             uint8_t* dst) {
    return joinList(srcs, lens, count, delim, dst);
}

OlkResult olksSplitC_8u_D2L(const uint8_t* src, int32_t srcLen, uint8_t delim, uint8_t* const* dsts, int32_t* dstLens,
                            int32_t* numDsts) {
    if (src == nullptr || dsts == nullptr || dstLens == nullptr || numDsts == nullptr) return olkResultNullPtr;
    if (srcLen < 0) return olkResultNegativeLength;
    if (*numDsts < 1) return olkResultSize;
    const uint8_t* p = src;
    int64_t remaining = srcLen;
    int32_t filled = 0;
    bool truncated = false;
    for (; filled < *numDsts && remaining > 0; ++filled) {
        if (OlkResult status = checkElement(dsts[filled], dstLens[filled]); status != olkResultOk) return status;
        const int32_t field = fieldLength(p, static_cast<int32_t>(remaining), delim);
        int32_t stored = field;
        if (field > dstLens[filled]) {
            stored = dstLens[filled];
            truncated = true;
        }
        dstLens[filled] = stored;
        ownBlockCopy(p, dsts[filled], stored);
        remaining -= int64_t{field} + 1;
        if (remaining > 0) p += field + 1;
    }
    *numDsts = filled;
    if (remaining > 0) return olkResultSlotsExhausted;
    return truncated ? olkResultFieldTruncated : olkResultOk;
}

}  // namespace olk
