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
#include "pattern/program.h"
#include "unicode/unicode_tables.h"
#include "unicode/utf8.h"

namespace olk {

inline constexpr int32_t kTestPass = 0;
inline constexpr int32_t kTestFail = -1;

// The code point the property tests see: the decoded sequence, or the lead
// byte as an unsigned value when the sequence is bad.  Returns the bytes it
// covers (1 for a bad sequence).  Needs remaining >= 1.
inline int32_t readCodePointOrByte(const uint8_t* p, int32_t remaining, int32_t* codePoint) {
    const utf::Decoded decoded = utf::decodeUtf8OrLeadByte(p, static_cast<uint32_t>(remaining));
    *codePoint = static_cast<int32_t>(decoded.value);
    return static_cast<int32_t>(decoded.length);
}

// --- Shorthand byte tests: branch-free on one byte. -------------------------

// Passes (>= 0) when low <= b <= high.  Widened so that no bound of a
// range item, however far out, overflows the differences.
inline constexpr int32_t testByteRange(int32_t b, int32_t low, int32_t high) {
    const int64_t spread = (int64_t{b} - low) | (int64_t{high} - b);
    return static_cast<int32_t>(spread >> 32) | static_cast<int32_t>(spread & INT32_MAX);
}

inline constexpr int32_t testDigitByte(uint8_t b) { return testByteRange(b, '0', '9'); }
inline int32_t testNonDigitByte(uint8_t b) { return ~testDigitByte(b); }

// Tab, newline, form feed, carriage return, space; not the vertical tab.
inline constexpr int32_t testSpaceByte(uint8_t b) {
    constexpr uint64_t kSpaces = (1ull << 0x09) | (1ull << 0x0A) | (1ull << 0x0C) | (1ull << 0x0D) | (1ull << 0x20);
    return static_cast<int32_t>(((kSpaces >> (b & 63)) & 1u) & (b < 64 ? 1u : 0u)) - 1;
}
inline int32_t testNonSpaceByte(uint8_t b) { return ~testSpaceByte(b); }

inline constexpr int32_t testWordByte(uint8_t b) {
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
const UnicodeRecord* lookupCharRecord(int32_t cp);

// The block range holding cp, or null.
const UnicodeBlockRange* findBlockRange(int32_t cp);

// Simple lowercase form; code points of the block ranges and those without
// a mapping are their own fold.
int32_t foldCodePoint(int32_t cp);

// Test of one code point against a NodeCodePoint, NodeCategory,
// NodeCodeRange or NodeRangeList node; any other kind fails.
int32_t testCodePointItem(int32_t cp, const RegexNode* node, bool ignoreCase);

// Test results for class items; the bool predicates for everyone else.
int32_t testCombiningMark(int32_t cp);
int32_t testClusterStart(int32_t cp);
inline bool isCombiningMark(int32_t cp) { return testCombiningMark(cp) >= 0; }
inline bool canStartCluster(int32_t cp) { return testClusterStart(cp) >= 0; }

// Bytes of the grapheme cluster at p: a first code point that can start a
// cluster, then the combining marks after it.  Returns 0 when no cluster
// starts there (a bad first sequence never starts one).  Needs remaining >= 1.
int32_t clusterLength(const uint8_t* p, int32_t remaining);

// Evaluates the NodeClass at ctx->nodes[classIndex] against the character at
// position (remaining >= 1) under ctx->options; stores in *byteCount the
// bytes the character takes and returns the test result.
int32_t testClassItems(const uint8_t* position, int32_t remaining, const MatchContext* ctx, int32_t classIndex,
                       int32_t* byteCount);

}  // namespace olk
