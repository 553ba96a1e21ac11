// Scalar stand-ins with the interfaces of the case-blind literal kernel and
// the multi-literal screen, until those kernels are built.
#pragma once

#include <cstdint>
#include <cstring>

namespace olk::kernels {

// Searches text byte by byte for one literal without regard to ASCII case, forward or backward, or
// for the leftmost of several literals. The prepared structs hold lengths and case flags but no
// literal bytes, so a search must be given the same literals, in the same order, that its struct
// was prepared from. A position of -1 means not found.
struct CaseBlindLiteral {
    int32_t length;
};

inline void prepareCaseBlindLiteral(const uint8_t*, int32_t length, CaseBlindLiteral* prepared) {
    prepared->length = length;
}

// Folds a to z only; bytes from 0x80 up must match exactly.
inline uint8_t foldForStandIn(uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 0x20) : b; }

inline bool caseBlindAt(const uint8_t* text, const uint8_t* literal, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        if (foldForStandIn(text[i]) != foldForStandIn(literal[i])) return false;
    return true;
}

inline int32_t findFirstCaseBlind(const uint8_t* src, int32_t len, const uint8_t* literal,
                                  const CaseBlindLiteral& prepared) {
    // With len 5 and length 3, p runs from 0 to 2; a literal longer than the text gives a negative
    // bound and no pass.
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

namespace olk::kernels {

// Bounded by the one bit per literal in the 64-bit caseBlind mask.
constexpr int32_t kScreenMaxLiterals = 64;

struct LiteralView {
    const uint8_t* bytes;
    int32_t length;
};

struct LiteralScreen {
    int32_t length[kScreenMaxLiterals];
    uint64_t caseBlind;
    int32_t count;
    int32_t reserved;
};

struct LiteralMatch {
    int32_t position;
    int32_t literal;
};

inline bool prepareLiteralScreen(const LiteralView* literals, int32_t count, uint64_t caseBlind, LiteralScreen* out) {
    if (count < 1 || count > kScreenMaxLiterals) return false;
    *out = LiteralScreen{};
    for (int32_t i = 0; i < count; ++i) {
        // An empty literal would match at every position. Count is still 0 here, so a search with
        // the rejected screen finds nothing.
        if (literals[i].length < 1) return false;
        out->length[i] = literals[i].length;
    }
    out->caseBlind = caseBlind;
    out->count = count;
    return true;
}

inline bool literalAt(const uint8_t* text, const LiteralView& literal, bool caseBlind) {
    for (int32_t i = 0; i < literal.length; ++i) {
        const uint8_t a = caseBlind ? foldForStandIn(text[i]) : text[i];
        const uint8_t b = caseBlind ? foldForStandIn(literal.bytes[i]) : literal.bytes[i];
        if (a != b) return false;
    }
    return true;
}

inline LiteralMatch findLeftmostLiteral(const uint8_t* src, int32_t len, int32_t from, const LiteralScreen& screen,
                                        const LiteralView* literals) {
    // Positions form the outer loop, so the leftmost match wins and a tie goes to the lowest
    // index, not the longest literal: "ab" listed before "abc" is reported on text "abc". The
    // position counts from src, not from `from`.
    for (int32_t p = from; p < len; ++p)
        for (int32_t i = 0; i < screen.count; ++i)
            if (screen.length[i] <= len - p && literalAt(src + p, literals[i], (screen.caseBlind >> i) & 1))
                return LiteralMatch{p, i};
    return LiteralMatch{-1, -1};
}

}  // namespace olk::kernels
