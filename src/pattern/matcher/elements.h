// One element of each consuming atom: how many bytes it takes at a
// position, or kNoElement.  The single-character steps and the repetition
// loops use the same element tests; a repetition picks its test once and
// calls it per character.
#pragma once

#include <cstdint>

#include "kernels/byte_set.h"
#include "pattern/matcher/char_tests.h"
#include "pattern/matcher/match_context.h"
#include "pattern/plan/class_bitmap.h"

namespace olk {

inline constexpr int32_t kNoElement = -1;

// A byte equal to the atom's value; ASCII letters case-blind on request.
struct CharElement {
    int32_t value;
    bool ignoreCase;
    int32_t operator()(const uint8_t* p, int32_t remaining) const {
        if (remaining < 1) return kNoElement;
        if (p[0] == value || (ignoreCase && sameByteCaseBlind(p[0], value))) return 1;
        return kNoElement;
    }
};

struct AnyByteElement {
    int32_t operator()(const uint8_t*, int32_t remaining) const { return remaining >= 1 ? 1 : kNoElement; }
};

// One character whose lead byte passes the shorthand's byte test.
struct ShorthandElement {
    ByteTest test;
    int32_t operator()(const uint8_t* p, int32_t remaining) const {
        if (remaining < 1 || test(p[0]) < 0) return kNoElement;
        return utf::sequenceLength(p, remaining);
    }
};

// Bytes tested one by one before a run is measured with the byte-set
// kernel: most runs (words, numbers) end sooner, and a kernel call costs
// about as much as this many bit tests.
inline constexpr int32_t kScalarRunProbe = 16;

// Length of the run of ASCII bytes of `rows` (class_bitmap.h) at p, up to
// `limit` bytes.
inline int32_t asciiRunLength(const uint8_t* p, int32_t limit, const uint8_t* rows) {
    const int32_t probe = limit < kScalarRunProbe ? limit : kScalarRunProbe;
    for (int32_t i = 0; i < probe; ++i)
        if (p[i] >= 0x80 || !rowsHold(rows, p[i])) return i;
    if (probe == limit) return limit;
    // The bytes outside the run: the ASCII bytes `rows` leaves out and
    // every byte from 0x80 on.
    kernels::ByteSetTable outside{};
    for (int i = 0; i < 16; ++i) {
        outside.rows[i] = static_cast<uint8_t>(~rows[i]);
        outside.rows[16 + i] = 0xFF;
    }
    const int32_t at = kernels::findFirstInByteSet(p + probe, limit - probe, outside);
    return at < 0 ? limit : probe + at;
}

// The rows of the ASCII bytes a byte test passes.
template <int32_t (*Test)(uint8_t)>
inline constexpr auto kAsciiRowsOf = [] {
    struct Rows {
        uint8_t rows[16];
    } r{};
    for (int b = 0; b < 0x80; ++b)
        if (Test(static_cast<uint8_t>(b)) >= 0) r.rows[b & 15] |= static_cast<uint8_t>(1u << (b >> 4));
    return r;
}();

// \d, \s and \w pass ASCII bytes only, so each of their characters is one
// byte of a set: a ShorthandElement of theirs, tested by one bit, with
// runs measured by the byte-set kernel.
struct AsciiSetElement {
    const uint8_t* rows;
    int32_t operator()(const uint8_t* p, int32_t remaining) const {
        if (remaining < 1 || p[0] >= 0x80 || !rowsHold(rows, p[0])) return kNoElement;
        return 1;
    }
    int32_t run(const uint8_t* p, int32_t limit) const { return asciiRunLength(p, limit, rows); }
};

// The rows of a shorthand that passes ASCII bytes only, else null.
inline const uint8_t* asciiShorthandRows(int32_t shorthand) {
    switch (shorthand) {
        case 'd': return kAsciiRowsOf<testDigitByte>.rows;
        case 's': return kAsciiRowsOf<testSpaceByte>.rows;
        case 'w': return kAsciiRowsOf<testWordByte>.rows;
        default: return nullptr;
    }
}

// A NodeCodePoint: only a well-formed sequence can match.
struct CodePointElement {
    const RegexNode* node;
    bool ignoreCase;
    int32_t operator()(const uint8_t* p, int32_t remaining) const {
        int32_t cp = 0;
        const int32_t length = utf::decodeUtf8ReportingFault(p, remaining, &cp);
        if (length < 1) return kNoElement;
        return testCodePointItem(cp, node, ignoreCase) >= 0 ? length : kNoElement;
    }
};

// NodeCategory, NodeCodeRange, NodeRangeList: a bad sequence is tested as
// its lead byte.
struct PropertyElement {
    const RegexNode* node;
    bool ignoreCase;
    int32_t operator()(const uint8_t* p, int32_t remaining) const {
        if (remaining < 1) return kNoElement;
        int32_t cp = 0;
        const int32_t length = readCodePointOrByte(p, remaining, &cp);
        return testCodePointItem(cp, node, ignoreCase) >= 0 ? length : kNoElement;
    }
};

struct ClusterElement {
    int32_t operator()(const uint8_t* p, int32_t remaining) const {
        if (remaining < 1) return kNoElement;
        const int32_t length = clusterLength(p, remaining);
        return length > 0 ? length : kNoElement;
    }
};

// One copy of a capture's bytes (length 0 for an empty capture).
struct BackRefElement {
    const uint8_t* bytes;
    int32_t length;
    bool ignoreCase;
    int32_t operator()(const uint8_t* p, int32_t remaining) const {
        if (length < 0 || length > remaining) return kNoElement;
        for (int32_t i = 0; i < length; ++i) {
            const bool same = p[i] == bytes[i] || (ignoreCase && sameByteCaseBlind(p[i], bytes[i]));
            if (!same) return kNoElement;
        }
        return length;
    }
};

// The capture a back-reference names, as an element; an out-of-range or
// unset slot gives a length of -1, which never matches.
inline BackRefElement backRefElement(const MatchContext* ctx, int32_t slot) {
    const bool ignoreCase = (ctx->options & kOptIgnoreCase) != 0;
    if (slot < 0 || slot >= ctx->captureSlotCount) return BackRefElement{nullptr, -1, ignoreCase};
    const CaptureSlot& capture = ctx->captures[slot];
    return BackRefElement{capture.start, capture.length, ignoreCase};
}

// Length of the last character of a run of whole UTF-8 sequences that
// starts at runStart and ends at end (> runStart).  Every byte that is not a
// continuation byte starts a character of the run, so the last character is
// either a well-formed sequence from the nearest such byte or one byte.
inline int32_t previousCharLength(const uint8_t* runStart, const uint8_t* end, const uint8_t* subjectEnd) {
    const uint8_t* q = end - 1;
    while (q > runStart && utf::isContinuationByte(*q) && end - q < utf::kLongestSequence) --q;
    const bool starts = q == runStart || !utf::isContinuationByte(*q);
    const auto span = static_cast<int32_t>(end - q);
    if (starts && utf::sequenceLength(q, static_cast<int32_t>(subjectEnd - q)) == span) return span;
    return 1;
}

// Length of the last cluster of a run of clusters: back to the last
// character of the run that is not a combining mark.
inline int32_t previousClusterLength(const uint8_t* runStart, const uint8_t* end, const uint8_t* subjectEnd) {
    const uint8_t* q = end;
    for (;;) {
        q -= previousCharLength(runStart, q, subjectEnd);
        if (q <= runStart) break;
        int32_t cp = 0;
        const bool mark = utf::decodeUtf8ReportingFault(q, static_cast<int32_t>(subjectEnd - q), &cp) > 0 && isCombiningMark(cp);
        if (!mark) break;
    }
    return static_cast<int32_t>(end - q);
}

}  // namespace olk
