// Case-blind literal search: the first or last place where a literal occurs
// in a text when the bytes 'a'..'z' compare equal to 'A'..'Z' (no other
// byte is folded: '@', '[', '`', '{' and the bytes from 0x80 are matched
// exactly).
//
// A screen compares two chosen bytes of the literal (the rarest in
// ordinary text, both cases of a letter) at 32 start positions at once;
// each surviving position is then verified over the whole literal.  The
// choice is made once, by prepareCaseBlindLiteral, into plain data that
// the caller keeps beside the literal.
//
// Reads: only [src, src + len) and [literal, literal + prepared.length),
// whatever the alignment, so either range may end just before an
// unmapped page.  Writes nothing.
#pragma once

#include <cstdint>

#include "kernels/isa.h"

namespace olk::kernels {

// Two screen bytes of one literal.  Plain data, 16 bytes, no pointers: it
// may be copied anywhere and used with any copy of the literal's bytes.
struct CaseBlindLiteral {
    int32_t length;      // of the literal, 1 or more
    int32_t offset[2];   // the screened bytes' offsets in the literal (equal when length is 1)
    uint8_t value[2];    // the literal's byte there, with its case bit set when it is a letter
    uint8_t caseBit[2];  // 0x20 when that byte is a letter, else 0
};

// Chooses the screen for literal[0, length); needs length >= 1.
void prepareCaseBlindLiteral(const uint8_t* literal, int32_t length, CaseBlindLiteral* out);

namespace avx2 {
int32_t findCaseBlind(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal);
int32_t findCaseBlindReverse(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal);
}  // namespace avx2

namespace portable {
int32_t findCaseBlind(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal);
int32_t findCaseBlindReverse(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal);
}  // namespace portable

// Lowest (highest) start of a case-blind occurrence of `literal`, prepared
// from the same bytes, in [src, src + len); -1 when there is none (also
// when len < prepared.length).  len >= 0.
inline int32_t findCaseBlind(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared,
                             const uint8_t* literal) {
    return activeIsa() == Isa::Avx2 ? avx2::findCaseBlind(src, len, prepared, literal)
                                    : portable::findCaseBlind(src, len, prepared, literal);
}

inline int32_t findCaseBlindReverse(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared,
                                    const uint8_t* literal) {
    return activeIsa() == Isa::Avx2 ? avx2::findCaseBlindReverse(src, len, prepared, literal)
                                    : portable::findCaseBlindReverse(src, len, prepared, literal);
}

}  // namespace olk::kernels
