// Literal search by a screen on two bytes of the literal: the first or
// last place where a literal occurs in a text, exactly or case-blind.
// Case-blind, the bytes 'a'..'z' compare equal to 'A'..'Z' and no other
// byte is folded ('@', '[', '`', '{' and the bytes from 0x80 are matched
// exactly).
//
// The screen compares two chosen bytes of the literal (the rarest in
// ordinary text; case-blind, both cases of a letter) at 32 start positions
// at once; each surviving position is then verified over the whole
// literal.  The choice is made once, by the prepare functions, into plain
// data that the caller keeps beside the literal.
//
// Reads: only [src, src + len) and [literal, literal + prepared.length),
// whatever the alignment, so either range may end just before an
// unmapped page.  Writes nothing.  Results are those of trying every
// start position in order.
#pragma once

#include <cstdint>

#include "kernels/dispatch.h"

namespace olk::kernels {

// Two screen bytes of one literal.  Plain data, 16 bytes, no pointers: it
// may be copied anywhere and used with any copy of the literal's bytes.
struct LiteralPair {
    int32_t length;      // of the literal, 1 or more
    int32_t offset[2];   // the screened bytes' offsets in the literal (equal when length is 1)
    uint8_t value[2];    // the literal's byte there, with its case bit set when it is a letter matched case-blind
    uint8_t caseBit[2];  // 0x20 when that byte is a letter matched case-blind, else 0
};

// Distinct types, so that a form prepared for one comparison cannot be
// searched with the other.
struct CaseBlindLiteral : LiteralPair {};
struct ExactLiteral : LiteralPair {};

// Choose the screen for literal[0, length); need length >= 1.
void prepareCaseBlindLiteral(const uint8_t* literal, int32_t length, CaseBlindLiteral* out);
void prepareExactLiteral(const uint8_t* literal, int32_t length, ExactLiteral* out);

// Each kernel: the lowest (highest) start of an occurrence of `literal`,
// prepared from the same bytes, in [src, src + len); -1 when there is none
// (also when len < prepared.length).  Need len >= 0.
#define OLK_LITERAL_PAIR_KERNELS(X)                                                                                \
    X(int32_t, findCaseBlind,                                                                                      \
      (const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal),                 \
      (src, len, prepared, literal))                                                                               \
    X(int32_t, findCaseBlindReverse,                                                                               \
      (const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal),                 \
      (src, len, prepared, literal))                                                                               \
    X(int32_t, findExact, (const uint8_t* src, int32_t len, const ExactLiteral& prepared, const uint8_t* literal), \
      (src, len, prepared, literal))                                                                               \
    X(int32_t, findExactReverse,                                                                                   \
      (const uint8_t* src, int32_t len, const ExactLiteral& prepared, const uint8_t* literal),                     \
      (src, len, prepared, literal))

OLK_KERNEL_FAMILY(OLK_LITERAL_PAIR_KERNELS)

}  // namespace olk::kernels
