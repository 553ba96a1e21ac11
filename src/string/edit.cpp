// Validating entries of insertion, removal and concatenation of two strings.
#include <cstdint>

#include "block/block.h"
#include "exports.h"

namespace olk {
namespace {

// start + count > length, computed without overflow.
bool rangeExceeds(int32_t start, int32_t count, int32_t length) {
    // Both operands are widened before the addition: INT32_MAX + 1 gives 2147483648 here, whereas
    // a 32-bit signed sum would overflow, which is undefined.
    return int64_t{start} + int64_t{count} > int64_t{length};
}

}  // namespace

OlkResult olksInsert_8u(const uint8_t* src, int32_t srcLen, const uint8_t* insert, int32_t insertLen, uint8_t* dst,
                        int32_t startIndex) {
    if (src == nullptr || insert == nullptr || dst == nullptr) return olkResultNullPtr;
    if (srcLen < 0 || insertLen < 0 || startIndex < 0) return olkResultNegativeLength;
    // startIndex equal to srcLen is allowed and appends: the tail moved below is then empty.
    if (startIndex > srcLen) return olkResultNegativeLength;
    // An empty insertion still hands back a complete destination.
    if (insertLen == 0) {
        ownBlockMove(src, dst, srcLen);
        return olkResultOk;
    }
    ownBlockCopy(src, dst, startIndex);
    // The tail lands behind the gap left for the insertion. With "abef", "cd" and startIndex 2,
    // "ef" goes to offset 4 and "cd" then fills offsets 2 and 3.
    ownBlockMove(src + startIndex, dst + startIndex + insertLen, srcLen - startIndex);
    ownBlockCopy(insert, dst + startIndex, insertLen);
    return olkResultOk;
}

// The buffer's capacity is not a parameter, so the caller must guarantee room for *srcDstLen +
// insertLen bytes.
OlkResult olksInsert_8u_I(const uint8_t* insert, int32_t insertLen, uint8_t* srcDst, int32_t* srcDstLen,
                          int32_t startIndex) {
    if (insert == nullptr || srcDst == nullptr || srcDstLen == nullptr) return olkResultNullPtr;
    if (insertLen < 0) return olkResultNegativeLength;
    const int32_t length = *srcDstLen;
    if (length < 0) return olkResultNegativeLength;
    if (startIndex < 0 || startIndex > length) return olkResultNegativeLength;
    // The grown length is stored back, so it has to fit a signed 32-bit length.
    if (rangeExceeds(length, insertLen, INT32_MAX)) return olkResultNegativeLength;
    if (insertLen == 0) return olkResultOk;
    // The tail has to move before the insertion is written over its old place. The two ranges
    // overlap when the tail is longer than insertLen: 5 bytes moved from offset 1 to 3 share
    // offsets 3 to 5.
    ownBlockMove(srcDst + startIndex, srcDst + startIndex + insertLen, length - startIndex);
    ownBlockCopy(insert, srcDst + startIndex, insertLen);
    *srcDstLen = length + insertLen;
    return olkResultOk;
}

OlkResult olksRemove_8u(const uint8_t* src, int32_t srcLen, uint8_t* dst, int32_t startIndex, int32_t len) {
    if (src == nullptr || dst == nullptr) return olkResultNullPtr;
    if (len < 0 || startIndex < 0) return olkResultNegativeLength;
    // This also rejects a negative srcLen, since startIndex + len is at least 0. Past it,
    // tailStart fits 32 bits and the tail length cannot be negative.
    if (rangeExceeds(startIndex, len, srcLen)) return olkResultNegativeLength;
    const int32_t tailStart = startIndex + len;
    ownBlockCopy(src, dst, startIndex);
    // With srcLen 6, startIndex 1 and len 2, tailStart is 3 and 3 bytes go to dst + 1. The caller
    // derives the new length, srcLen - len, itself.
    ownBlockCopy(src + tailStart, dst + startIndex, srcLen - tailStart);
    return olkResultOk;
}

OlkResult olksRemove_8u_I(uint8_t* srcDst, int32_t* srcDstLen, int32_t startIndex, int32_t len) {
    if (srcDst == nullptr || srcDstLen == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    const int32_t length = *srcDstLen;
    if (length < 0 || startIndex < 0) return olkResultNegativeLength;
    if (rangeExceeds(startIndex, len, length)) return olkResultNegativeLength;
    const int32_t tailStart = startIndex + len;
    // Closing the gap can overlap, hence the move. Only the stored length marks the new end; no
    // terminator is written.
    ownBlockMove(srcDst + tailStart, srcDst + startIndex, length - tailStart);
    *srcDstLen = length - len;
    return olkResultOk;
}

OlkResult olksConcat_8u(const uint8_t* src1, int32_t len1, const uint8_t* src2, int32_t len2, uint8_t* dst) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return olkResultNullPtr;
    if (len1 < 0 || len2 < 0) return olkResultNegativeLength;
    ownBlockCopy(src1, dst, len1);
    ownBlockCopy(src2, dst + len1, len2);
    return olkResultOk;
}

}  // namespace olk
