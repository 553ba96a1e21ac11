// Character tests of the matcher: UTF-8 reading, the shorthand byte tests,
// case-blind bytes, code-point folding, property tests, clusters and the
// evaluation of a bracket class against one character.
//
// Test results are signed: negative fails, zero or positive passes.  So a
// result is inverted by XOR with -1, and the AND of several results passes
// as soon as any one of them passes.
#pragma once

#include <cstdint>

#include "pattern/matcher/match_context.h"
#include "unicode/unicode_tables.h"
#include "pattern/program.h"
#include "text/utf_rule.h"

namespace olk {

inline constexpr int32_t kTestPass = 0;
inline constexpr int32_t kTestFail = -1;

// The longest well-formed sequence: four bytes reach U+10FFFF.
inline constexpr int32_t kLongestSequence = 4;

// Reads the sequence at p, never looking at more than `remaining` bytes.
// Returns its length 1..4 and stores the code point; for a bad sequence
// stores nothing and returns 0 (a byte that cannot lead a sequence: a
// continuation byte, F5..FF, or remaining < 1), -(k + 1) for a bad or
// missing continuation byte k (0 = the first after the lead; a value past
// U+10FFFF counts as a bad first continuation byte, since only 80..8F may
// follow F4), or -(n + 1) for a non-shortest form with n continuation
// bytes.  Surrogates are accepted: they stand for unpaired UTF-16 units.
inline int32_t utf8Decode(const uint8_t* p, int32_t remaining, int32_t* codePoint) {
    if (remaining < 1) return 0;
    const uint32_t lead = p[0];
    if (lead < 0x80) {
        *codePoint = static_cast<int32_t>(lead);
        return 1;
    }
    const int leadingOnes = __builtin_clz(~(lead << 24));
    if (leadingOnes < 2 || leadingOnes > kLongestSequence || lead > 0xF4) return 0;
    const int continuations = leadingOnes - 1;
    uint32_t value = lead & utf::utf8LeadMask[continuations];
    for (int k = 0; k < continuations; ++k) {
        if (k + 1 >= remaining || (p[k + 1] & 0xC0) != 0x80) return -(k + 1);
        value = (value << 6) | (p[k + 1] & 0x3Fu);
    }
    if (value <= utf::utf8MaxCodePoint[continuations - 1]) return -(continuations + 1);
    if (value > static_cast<uint32_t>(kLastCodePoint)) return -1;
    *codePoint = static_cast<int32_t>(value);
    return continuations + 1;
}

// Length 1..4 of the well-formed sequence at p, or 1 when the byte is ASCII
// or the sequence is bad (also when remaining < 1; nothing is read then).
inline int32_t utf8SequenceLength(const uint8_t* p, int32_t remaining) {
    if (remaining > 0 && p[0] < 0x80) return 1;
    int32_t ignored = 0;
    const int32_t length = utf8Decode(p, remaining, &ignored);
    return length > 0 ? length : 1;
}

// The code point the property tests see: the decoded sequence, or the lead
// byte as an unsigned value when the sequence is bad.  Returns the bytes it
// covers (1 for a bad sequence).  Needs remaining >= 1.
inline int32_t readCodePointOrByte(const uint8_t* p, int32_t remaining, int32_t* codePoint) {
    const int32_t length = utf8Decode(p, remaining, codePoint);
    if (length > 0) return length;
    *codePoint = p[0];
    return 1;
}

// --- Shorthand byte tests: branch-free on one byte. -------------------------

// Passes (>= 0) when low <= b <= high.  Widened so that no bound of a
// range item, however far out, overflows the differences.
inline int32_t testByteRange(int32_t b, int32_t low, int32_t high) {
    const int64_t spread = (int64_t{b} - low) | (int64_t{high} - b);
    return static_cast<int32_t>(spread >> 32) | static_cast<int32_t>(spread & INT32_MAX);
}

inline int32_t testDigitByte(uint8_t b) { return testByteRange(b, '0', '9'); }
inline int32_t testNonDigitByte(uint8_t b) { return ~testDigitByte(b); }

// Tab, newline, form feed, carriage return, space; not the vertical tab.
inline int32_t testSpaceByte(uint8_t b) {
    constexpr uint64_t kSpaces = (1ull << 0x09) | (1ull << 0x0A) | (1ull << 0x0C) | (1ull << 0x0D) | (1ull << 0x20);
    return static_cast<int32_t>(((kSpaces >> (b & 63)) & 1u) & (b < 64 ? 1u : 0u)) - 1;
}
inline int32_t testNonSpaceByte(uint8_t b) { return ~testSpaceByte(b); }

inline int32_t testWordByte(uint8_t b) {
    return testByteRange(b, 'A', 'Z') & testByteRange(b, 'a', 'z') & testDigitByte(b) & testByteRange(b, '_', '_');
}
inline int32_t testNonWordByte(uint8_t b) { return ~testWordByte(b); }
inline bool isWordByte(uint8_t b) { return testWordByte(b) >= 0; }

// "." without the dot-all option: anything but the newline byte.
inline int32_t testDotByte(uint8_t b) { return ~testByteRange(b, 0x0A, 0x0A); }
inline int32_t testAnyByte(uint8_t) { return kTestPass; }

using ByteTest = int32_t (*)(uint8_t);

// The byte test of a NodeShorthand `value` (".", "d", "D", "s", "S", "w",
// "W") under `options`; chosen once per step, then called per character.
// An unknown value gives a test that always fails.
ByteTest selectShorthandTest(int32_t shorthand, uint32_t options);

inline int32_t testShorthandByte(int32_t shorthand, uint32_t options, uint8_t b) {
    return selectShorthandTest(shorthand, options)(b);
}

// --- Case-blind byte comparison. --------------------------------------------

inline bool isAsciiLetter(uint8_t b) { return static_cast<uint8_t>((b | 0x20) - 'a') < 26; }

// An ASCII letter in the subject also matches its other-case form; any other
// subject byte only an equal pattern byte.
inline bool sameByteCaseBlind(uint8_t subjectByte, int32_t patternByte) {
    const int32_t s = subjectByte;
    return s == patternByte || (isAsciiLetter(subjectByte) && (s ^ patternByte) == 0x20);
}

// --- Code points through the character table. -------------------------------

// The record carrying exactly `cp` (U+0000 included), or null.
const OlkUnicodeRecord* lookupCharRecord(int32_t cp);

// The block range holding cp, or null.
const OlkUnicodeBlockRange* findBlockRange(int32_t cp);

// Simple lowercase form; code points of the block ranges and those without
// a mapping are their own fold.
int32_t foldCodePoint(int32_t cp);

// Test of one code point against a NodeCodePoint, NodeCategory,
// NodeCodeRange or NodeRangeList node; any other kind fails.
int32_t testCodePointItem(int32_t cp, const OlkRegexNode* node, bool ignoreCase);

int32_t isCombiningMark(int32_t cp);
int32_t canStartCluster(int32_t cp);

// Bytes of the grapheme cluster at p: a first code point that can start a
// cluster, then the combining marks after it.  Returns 0 when no cluster
// starts there (a bad first sequence never starts one).  Needs remaining >= 1.
int32_t clusterLength(const uint8_t* p, int32_t remaining);

// Evaluates the NodeClass at ctx->nodes[classIndex] against the character at
// position (remaining >= 1) under ctx->options; stores in *byteCount the
// bytes the character takes and returns the test result.
int32_t testClassItems(const uint8_t* position, int32_t remaining, const OlkMatchContext* ctx, int32_t classIndex,
                       int32_t* byteCount);

}  // namespace olk
