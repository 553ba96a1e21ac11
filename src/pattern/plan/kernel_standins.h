// Scalar stand-ins with the interfaces of the byte-set and case-blind
// literal kernels, until those kernels are built.
#pragma once

#include <cstdint>
#include <cstring>

namespace olk::kernels {

struct ByteSetTable {
    uint64_t bitmap[4];
};

inline void prepareByteSetTable(const uint64_t bitmap[4], ByteSetTable* table) {
    std::memcpy(table->bitmap, bitmap, sizeof table->bitmap);
}

inline bool inByteSet(const ByteSetTable& table, uint8_t b) { return (table.bitmap[b >> 6] >> (b & 63)) & 1; }

inline int32_t findFirstInByteSet(const uint8_t* src, int32_t len, const ByteSetTable& table) {
    for (int32_t i = 0; i < len; ++i)
        if (inByteSet(table, src[i])) return i;
    return -1;
}

inline int32_t findLastInByteSet(const uint8_t* src, int32_t len, const ByteSetTable& table) {
    for (int32_t i = len - 1; i >= 0; --i)
        if (inByteSet(table, src[i])) return i;
    return -1;
}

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
