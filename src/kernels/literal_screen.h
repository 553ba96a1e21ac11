// Multi-literal screen: the leftmost place where any of up to 64 literals
// occurs in a text, and at that place the lowest-numbered literal that
// occurs there: the leftmost-first result of an alternation of the
// literals in their order.  Each literal is matched exactly or case-blind
// ('a'..'z' equal to 'A'..'Z', no other byte folded).
//
// The literals are sorted into 8 buckets.  For 32 start positions at once,
// nibble-indexed shuffle tables over the first one to three bytes of every
// literal give the buckets that may occur at each position; at such a
// position the literals of those buckets are verified in literal order.
// The tables, the buckets and the first 8 bytes of every literal are made
// once, by prepareLiteralScreen, into plain data that the caller keeps
// beside the literals.
//
// Reads: only [src, src + len), and of each literal only the bytes past
// its first 8, [bytes, bytes + length); whatever the alignment, so any of
// them may end just before an unmapped page.  Writes nothing.
#pragma once

#include <cstdint>

#include "kernels/dispatch.h"

namespace olk::kernels {

constexpr int32_t kScreenMaxLiterals = 64;
constexpr int kScreenBuckets = 8;
constexpr int kScreenFingerprintBytes = 3;  // at most; fewer when every literal is shorter
constexpr int kScreenPrefixBytes = 8;

// One literal: its bytes and their number.
struct LiteralView {
    const uint8_t* bytes;
    int32_t length;
};

// The prepared screen of one ordered set of literals.  Plain data of 1,992
// bytes, no pointers: it may be copied anywhere (8-byte aligned) and used
// with any copy of the literals' bytes.
struct LiteralScreen {
    // Bit b of lowNibble[j][x] (highNibble[j][x]): a literal of bucket b
    // may have a byte whose low (high) nibble is x at offset j.
    uint8_t lowNibble[kScreenFingerprintBytes][16];
    uint8_t highNibble[kScreenFingerprintBytes][16];
    // The literals in bucket order, by number within a bucket: slot s holds
    // literal slotLiteral[s]; bucket b has slots bucketStart[b] up to
    // bucketStart[b + 1].
    uint8_t bucketStart[kScreenBuckets + 1];
    uint8_t slotLiteral[kScreenMaxLiterals];
    uint8_t reserved[7];
    // By slot: the literal's first bytes (up to 8, little-endian, zero above
    // its length) with the case bit set in every letter matched case-blind;
    // those case bits alone; and the mask of its first bytes.
    uint64_t prefix[kScreenMaxLiterals];
    uint64_t prefixCaseBits[kScreenMaxLiterals];
    uint64_t prefixMask[kScreenMaxLiterals];
    int32_t length[kScreenMaxLiterals];  // by literal number
    uint64_t caseBlind;                  // bit i: literal i is matched case-blind
    int32_t count;
    int32_t fingerprintBytes;  // 1..3: the offsets the tables cover
    int32_t shortest;          // the shortest literal's length
    int32_t reserved2;
};

// Where literal `literal` occurs at `position`; position -1 when none does.
struct LiteralMatch {
    int32_t position;
    int32_t literal;
};

// Prepares the screen of literals[0, count), in that order; bit i of
// caseBlind makes literal i case-blind.  Returns false when the set cannot
// be screened (count outside 1..64, or an empty literal), and the caller
// searches another way; *out is then not to be used.
bool prepareLiteralScreen(const LiteralView* literals, int32_t count, uint64_t caseBlind, LiteralScreen* out);

// The leftmost start p >= from of an occurrence of any literal in
// [src, src + len), and the lowest-numbered literal occurring at p; the
// bytes before `from` are not read.  `literals` are the views given to
// prepareLiteralScreen, or views of equal bytes.  Need 0 <= from <= len.
#define OLK_LITERAL_SCREEN_KERNELS(X)                                                                            \
    X(LiteralMatch, findLeftmostLiteral,                                                                         \
      (const uint8_t* src, int32_t len, int32_t from, const LiteralScreen& screen, const LiteralView* literals), \
      (src, len, from, screen, literals))

OLK_KERNEL_FAMILY(OLK_LITERAL_SCREEN_KERNELS)

}  // namespace olk::kernels
