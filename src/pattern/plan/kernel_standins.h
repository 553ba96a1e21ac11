// A scalar stand-in with the interface of the case-blind literal kernel,
// until that kernel is built.
#pragma once

#include <cstdint>
#include <cstring>

namespace olk::kernels {

struct CaseBlindLiteral {
    int32_t length;
};

inline void prepareCaseBlindLiteral(const uint8_t*, int32_t length, CaseBlindLiteral* prepared) {
    prepared->length = length;
}

inline uint8_t foldForStandIn(uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 0x20) : b; }

inline bool caseBlindAt(const uint8_t* text, const uint8_t* literal, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        if (foldForStandIn(text[i]) != foldForStandIn(literal[i])) return false;
    return true;
}

inline int32_t findFirstCaseBlind(const uint8_t* src, int32_t len, const uint8_t* literal,
                                  const CaseBlindLiteral& prepared) {
    for (int32_t p = 0; p <= len - prepared.length; ++p)
        if (caseBlindAt(src + p, literal, prepared.length)) return p;
    return -1;
}

inline int32_t findLastCaseBlind(const uint8_t* src, int32_t len, const uint8_t* literal,
                                 const CaseBlindLiteral& prepared) {
    for (int32_t p = len - prepared.length; p >= 0; --p)
        if (caseBlindAt(src + p, literal, prepared.length)) return p;
    return -1;
}

}  // namespace olk::kernels
