// Validating entries of the comparisons of two strings of one length.
#include "exports.h"
#include "kernels/compare.h"

namespace olk {
namespace {

// 'A'..'Z' folded onto 'a'..'z'.
constexpr kernels::ByteRangeShift kFoldLatinUpper{0x41, 0x5A, 0x20};

OlkResult checkPair(const uint8_t* src1, const uint8_t* src2, int32_t len, const int32_t* result) {
    if (src1 == nullptr || src2 == nullptr || result == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    return olkResultOk;
}

// Each entry finishes strings of up to 64 bytes inline and hands longer ones
// to an out-of-line tail (a tail call), so the short path saves no
// registers for the kernel call it does not make.
template <int32_t (*kCompare)(const uint8_t*, const uint8_t*, int32_t)>
OlkResult storeShort(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    *result = kCompare(src1, src2, len);
    return olkResultOk;
}

template <int32_t (*kCompare)(const uint8_t*, const uint8_t*, int32_t)>
[[gnu::noinline]] OlkResult storeLong(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    return storeShort<kCompare>(src1, src2, len, result);
}

template <int32_t (*kCompare)(const uint8_t*, const uint8_t*, int32_t)>
OlkResult compareEntry(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    if (OlkResult status = checkPair(src1, src2, len, result); status != olkResultOk) return status;
    if (len > kernels::kShortScanMax) return storeLong<kCompare>(src1, src2, len, result);
    return storeShort<kCompare>(src1, src2, len, result);
}

int32_t ordering(const uint8_t* a, const uint8_t* b, int32_t len) { return kernels::compareBytes(a, b, len); }
int32_t folded(const uint8_t* a, const uint8_t* b, int32_t len) {
    return kernels::compareFolded(a, b, len, kFoldLatinUpper);
}
int32_t equality(const uint8_t* a, const uint8_t* b, int32_t len) { return kernels::equalBytes(a, b, len) ? 1 : 0; }

}  // namespace

OlkResult olksCompare_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    return compareEntry<ordering>(src1, src2, len, result);
}

OlkResult olksCompareIgnoreCaseLatin_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    return compareEntry<folded>(src1, src2, len, result);
}

OlkResult olksEqual_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result) {
    return compareEntry<equality>(src1, src2, len, result);
}

}  // namespace olk
