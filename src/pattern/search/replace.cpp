// Search and replace: the source with the first (or every) match replaced
// by the expansion of a compiled format, written piece by piece.
#include "block/block.h"
#include "exports.h"
#include "pattern/pattern_state.h"
#include "pattern/search/replace_format.h"
#include "pattern/search/search.h"

namespace olk {
namespace {

// A piece is written whole and only while the total stays below capacity.
struct Destination {
    uint8_t* bytes;
    int32_t capacity;
    int32_t written;

    bool append(const uint8_t* piece, int32_t length) {
        // The sum is taken in 64 bits so it cannot overflow. With capacity 10 and 4 bytes written,
        // a piece of 5 fits and one of 6 is refused, leaving the last byte unused.
        if (static_cast<int64_t>(written) + length >= capacity) return false;
        ownBlockCopy(piece, bytes + written, length);
        written += length;
        return true;
    }
};

// The spans of one match: whole match at index 0, group g at index g.
struct MatchGroups {
    const OlkMatchSpan* spans;
    int32_t available;  // spans of this match the search returned
    int32_t slotCount;
};

bool appendGroup(Destination& dst, const MatchGroups& match, int32_t group) {
    // A group the pattern lacks or the search did not return expands to nothing; true here means
    // the destination did not run out.
    if (group >= match.slotCount || group >= match.available) return true;
    const OlkMatchSpan& span = match.spans[group];
    // A negative length marks a group without text, which also adds nothing.
    if (span.len < 0) return true;
    return dst.append(span.ptr, span.len);
}

// On false, the items before the failing one are already in the destination and counted in
// written, so callers report a position saved from before the expansion.
bool appendExpansion(Destination& dst, const OlkReplaceFormat* fmt, const MatchGroups& match) {
    for (int32_t i = 0; i < fmt->count; ++i) {
        const FormatItem& item = fmt->items[i];
        const bool fits = item.kind == FormatText ? dst.append(item.data, item.value) : appendGroup(dst, match, item.value);
        if (!fits) return false;
    }
    return true;
}

// How far the source was handled and how many destination bytes count; these become the caller's
// *srcLen and *dstLen.
struct Outcome {
    int32_t consumed;
    int32_t written;
};

// Unlike append, this cuts the piece to fit and may fill the destination to its last byte.
Outcome copyThrough(const uint8_t* src, int32_t srcLen, uint8_t* dst, int32_t capacity) {
    const int32_t length = srcLen < capacity ? srcLen : capacity;
    ownBlockCopy(src, dst, length);
    return Outcome{length, length};
}

Outcome replaceFirst(const uint8_t* src, int32_t srcLen, Destination& dst, const OlkMatchSpan* spans, int32_t count,
                     int32_t slotCount, const OlkReplaceFormat* fmt) {
    const int32_t p = static_cast<int32_t>(spans[0].ptr - src);
    const int32_t end = p + spans[0].len;
    if (!dst.append(src, p)) return Outcome{0, 0};
    // Exactly p bytes preceded the expansion, so returning p twice leaves a partial expansion out
    // of the count.
    if (!appendExpansion(dst, fmt, MatchGroups{spans, count, slotCount})) return Outcome{p, p};
    if (!dst.append(src + end, srcLen - end)) return Outcome{end, dst.written};
    return Outcome{srcLen, dst.written};
}

// Replacing "b" by "XY" in "abcabc" with capacity 6 writes "a", "XY" and "ca"; the second "XY"
// would make 7, so the result is 4 consumed and 5 written, just before the second match.
Outcome replaceEvery(const uint8_t* src, int32_t srcLen, Destination& dst, const OlkMatchSpan* spans, int32_t count,
                     int32_t slotCount, const OlkReplaceFormat* fmt) {
    int32_t position = 0;
    // Each match takes slotCount consecutive spans, so with 3 slots the matches begin at spans 0,
    // 3, 6.
    for (int32_t i = 0; i < count; i += slotCount) {
        const int32_t matchStart = static_cast<int32_t>(spans[i].ptr - src);
        if (!dst.append(src + position, matchStart - position)) return Outcome{position, dst.written};
        const int32_t afterPrefix = dst.written;
        if (!appendExpansion(dst, fmt, MatchGroups{spans + i, count - i, slotCount}))
            return Outcome{matchStart, afterPrefix};
        position = matchStart + spans[i].len;
    }
    if (!dst.append(src + position, srcLen - position)) return Outcome{position, dst.written};
    return Outcome{srcLen, dst.written};
}

}  // namespace

OlkResult olksRegExpReplace_8u(const uint8_t* src, int32_t* srcLen, uint8_t* dst, int32_t* dstLen,
                               OlkMatchSpan* spans, int32_t* numSpans, OlkPatternState* state,
                               const OlkReplaceFormat* fmt) {
    if (src == nullptr || srcLen == nullptr || state == nullptr || dst == nullptr || fmt == nullptr ||
        dstLen == nullptr || numSpans == nullptr || spans == nullptr)
        return olkResultNullPtr;
    if (*srcLen < 1 || *dstLen < 1) return olkResultSize;
    // *numSpans goes in as the span capacity and comes back as the count used below. AllSlots is
    // needed because the replacement reads the whole match from slot 0.
    const OlkResult status = searchPattern(src, *srcLen, state, spans, numSpans, GlobalSpans::AllSlots);
    Outcome outcome;
    if (status < 0 || *numSpans < 1) {
        outcome = copyThrough(src, *srcLen, dst, *dstLen);
    } else {
        Destination out{dst, *dstLen, 0};
        const int32_t slotCount = state->header.captureSlotCount;
        const bool global = (state->header.options & kOptGlobal) != 0;
        outcome = global ? replaceEvery(src, *srcLen, out, spans, *numSpans, slotCount, fmt)
                         : replaceFirst(src, *srcLen, out, spans, *numSpans, slotCount, fmt);
    }
    *srcLen = outcome.consumed;
    *dstLen = outcome.written;
    // This is the search's own status; a destination that filled up shows only in the two lengths.
    return status;
}

}  // namespace olk
