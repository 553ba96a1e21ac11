// Reading UTF-8, shared by the conversions, the pattern compiler, the
// matcher and the search.  Well-formed UTF-8 is a shortest-form sequence of
// one to four bytes whose value is at most U+10FFFF; encoded surrogates
// (ED A0 80..ED BF BF) count as well-formed, since they stand for unpaired
// UTF-16 units.  Everything else is malformed: stray continuations, C0, C1,
// F5..FF, overlong forms, values above U+10FFFF, the old 5- and 6-byte forms
// and sequences cut by the end of the text.
//
// A malformed sequence is read one of two ways, each with its decoder:
// - as its lead byte, a character of one byte whose code point is the byte
//   (decodeUtf8OrLeadByte: the conversions, the property tests, stepping);
// - as a fault the caller tells apart (decodeUtf8ReportingFault: a
//   code-point literal or a cluster never matches one).
#pragma once

#include <cstdint>

#include "kernels/target.h"

namespace olk::utf {

inline constexpr uint32_t kLargestCodePoint = 0x10FFFF;
// The longest well-formed sequence: four bytes reach U+10FFFF.
inline constexpr int32_t kLongestSequence = 4;

// Indexed by k, the number of continuation bytes of a sequence.  Only rows
// 0 to 3 describe well-formed sequences; rows 4 and 5 (the old 5- and
// 6-byte forms) are read by nothing and say what those forms would hold.
inline constexpr uint32_t utf8MaxCodePoint[6] = {0x7F, 0x7FF, 0xFFFF, 0x1FFFFF, 0x3FFFFFF, 0x7FFFFFFF};
inline constexpr uint8_t utf8LeadMask[6] = {0xFF, 0x1F, 0x0F, 0x07, 0x03, 0x01};

// This header is compiled into code built with and without AVX2: the
// functions live in the namespace of the including file's instruction set,
// so an out-of-line copy made for one never serves the other.
inline namespace OLK_TARGET_NAMESPACE {

inline bool isContinuationByte(uint8_t b) { return (b & 0xC0) == 0x80; }

// Continuation bytes in the shortest form of value (at most kLargestCodePoint).
inline uint32_t shortestContinuationCount(uint32_t value) {
    uint32_t m = 0;
    while (m < 3 && value > utf8MaxCodePoint[m]) ++m;
    return m;
}

// Continuation bytes a lead byte announces: 0 for a stray continuation,
// 1 to 7 for C0..FF (7 for FF).
inline uint32_t announcedContinuations(uint8_t lead) { return uint32_t(__builtin_clz(~(uint32_t(lead) << 24))) - 1; }

struct Decoded {
    uint32_t value;
    uint32_t length;
};

// One sequence at src, with available > 0 bytes left in the text; a
// malformed one is its lead byte, with length 1.
inline Decoded decodeUtf8OrLeadByte(const uint8_t* src, uint32_t available) {
    const uint8_t lead = src[0];
    if (lead < 0x80) return {lead, 1};
    const Decoded malformed = {lead, 1};
    const uint32_t k = announcedContinuations(lead);
    if (k == 0 || k > 3 || k >= available) return malformed;
    uint32_t value = uint32_t(lead & utf8LeadMask[k]);
    for (uint32_t j = 1; j <= k; ++j) {
        if (!isContinuationByte(src[j])) return malformed;
        value = (value << 6) | (src[j] & 0x3Fu);
    }
    if (value > kLargestCodePoint || shortestContinuationCount(value) != k) return malformed;
    return {value, k + 1};
}

// Reads the sequence at p, never looking at more than `remaining` bytes.
// Returns its length 1..4 and stores the code point; for a malformed
// sequence stores nothing and returns 0 (a byte that cannot lead a
// sequence: a continuation byte, F5..FF, or remaining < 1), -(k + 1) for a
// bad or missing continuation byte k (0 = the first after the lead; a value
// past U+10FFFF counts as a bad first continuation byte, since only 80..8F
// may follow F4), or -(n + 1) for a non-shortest form with n continuation
// bytes.
inline int32_t decodeUtf8ReportingFault(const uint8_t* p, int32_t remaining, int32_t* codePoint) {
    if (remaining < 1) return 0;
    const uint32_t lead = p[0];
    if (lead < 0x80) {
        *codePoint = static_cast<int32_t>(lead);
        return 1;
    }
    const int continuations = static_cast<int>(announcedContinuations(static_cast<uint8_t>(lead)));
    if (continuations < 1 || continuations >= kLongestSequence || lead > 0xF4) return 0;
    uint32_t value = lead & utf8LeadMask[continuations];
    for (int k = 0; k < continuations; ++k) {
        if (k + 1 >= remaining || !isContinuationByte(p[k + 1])) return -(k + 1);
        value = (value << 6) | (p[k + 1] & 0x3Fu);
    }
    if (value <= utf8MaxCodePoint[continuations - 1]) return -(continuations + 1);
    if (value > kLargestCodePoint) return -1;
    *codePoint = static_cast<int32_t>(value);
    return continuations + 1;
}

// Length 1..4 of the well-formed sequence at p, or 1 when the byte is ASCII
// or the sequence is malformed (also when remaining < 1; nothing is read
// then): how far one character reaches when text is stepped through.
inline int32_t sequenceLength(const uint8_t* p, int32_t remaining) {
    if (remaining < 1) return 1;
    if (p[0] < 0x80) return 1;
    return static_cast<int32_t>(decodeUtf8OrLeadByte(p, static_cast<uint32_t>(remaining)).length);
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::utf
