// The regular-expression search: argument checks, the literal shortcuts,
// anchoring, the single and the global search, and the span copy.
#include "exports.h"
#include "pattern/matcher/char_tests.h"
#include "pattern/matcher/match_context.h"
#include "pattern/pattern_check.h"
#include "pattern/search/literals.h"
#include "pattern/search/program_facts.h"
#include "pattern/search/search.h"
#include "pattern/search/start_filter.h"

namespace olk {
namespace {

struct SearchRun {
    OlkPatternState* state;
    OlkMatchContext ctx;
    const uint8_t* start;  // the working text
    int32_t length;
    Anchoring anchoring;
    StartFilter filter;
};

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

bool ignoresCase(uint32_t options) { return (options & kOptIgnoreCase) != 0; }

// The budget ran out somewhere if the guard fell below 0 or the matcher
// flagged a pruned path; either way no result of this search is final.
bool budgetRanOut(const OlkMatchContext& ctx) { return ctx.depthGuard < 0 || ctx.budgetRanOut != 0; }

// With a start filter the matcher runs only at candidate positions, each
// as a one-position attempt; the positions skipped are ones where the first
// construct fails at once.
MatchOutcome attempt(SearchRun& run, const uint8_t* position, int32_t remaining) {
    if (!run.filter.active)
        return matchAttempt(position, remaining, &run.ctx, run.anchoring.startMode, run.anchoring.firstSeparator);
    const uint8_t* end = position + remaining;
    const uint8_t* p = nextStartCandidate(run.filter, position, end);
    while (p != nullptr) {
        const uint8_t* runEnd = skipHopelessRun(run.filter, p, end);
        if (runEnd != p) {
            p = nextStartCandidate(run.filter, runEnd, end);
            continue;
        }
        if (!requiredByteFits(run.filter, p, end)) {
            p = nextStartCandidate(run.filter, p + 1, end);
            continue;
        }
        const MatchOutcome outcome = matchAttempt(p, static_cast<int32_t>(end - p), &run.ctx, kStartAtFirstOnly,
                                                  run.anchoring.firstSeparator);
        if (outcome != NoMatch) return outcome;
        p = nextStartCandidate(run.filter, p + 1, end);
    }
    return NoMatch;
}

void cutAfterRequiredLiteral(SearchRun& run) {
    const PatternHeader& header = run.state->header;
    if (header.requiredLiteral < 0) return;
    const OlkRegexNode* nodes = run.state->nodes();
    if (!requiredLiteralCutIsSafe(nodes, header.nodeCount)) return;
    const OlkRegexNode& node = nodes[header.requiredLiteral];
    LiteralBytes literal;
    literalBytes(node, &literal);
    const int32_t last = findLastLiteral(run.start, run.length, literal, ignoresCase(node.extra));
    run.length = last < 0 ? 0 : last + literal.length;
}

void jumpToLeadingLiteral(SearchRun& run) {
    const OlkRegexNode& node = run.state->nodes()[0];
    if (!literalMayStartAnywhere(node, run.state->header.textFormat)) return;
    LiteralBytes literal;
    literalBytes(node, &literal);
    const int32_t first = findFirstLiteral(run.start, run.length, literal, ignoresCase(run.state->header.options));
    if (first < 0) return;
    run.start += first;
    run.length -= first;
}

// A plain alternation of literals answered without the matcher; false when
// the shortcut does not apply to this text format.
bool answerLiteralAlternatives(SearchRun& run, OlkMatchSpan* spans, int32_t* numSpans) {
    const OlkRegexNode* nodes = run.state->nodes();
    const int32_t nodeCount = run.state->header.nodeCount;
    for (int32_t i = 0; i < nodeCount; i += 2)
        if (isLiteralNode(nodes[i]) && !literalMayStartAnywhere(nodes[i], run.state->header.textFormat)) return false;
    const bool ignoreCase = ignoresCase(run.state->header.options);
    int32_t bestPosition = -1;
    int32_t bestLength = 0;
    for (int32_t i = 0; i < nodeCount; i += 2) {
        if (!isLiteralNode(nodes[i])) continue;
        LiteralBytes literal;
        literalBytes(nodes[i], &literal);
        // Only an occurrence before the best one can win; in 64 bits, since
        // that bound passes INT32_MAX for a long literal near the text's end.
        const int64_t reach = int64_t{bestPosition} + literal.length - 1;
        const int32_t searchLength =
            bestPosition < 0 || reach > run.length ? run.length : static_cast<int32_t>(reach);
        const int32_t position = findFirstLiteral(run.start, searchLength, literal, ignoreCase);
        if (position >= 0 && (bestPosition < 0 || position < bestPosition)) {
            bestPosition = position;
            bestLength = literal.length;
        }
    }
    *numSpans = bestPosition < 0 ? 0 : 1;
    if (bestPosition >= 0) spans[0] = OlkMatchSpan{run.start + bestPosition, bestLength};
    return true;
}

int32_t copySlots(const OlkCaptureSlot* slots, int32_t first, int32_t count, OlkMatchSpan* spans) {
    for (int32_t i = 0; i < count; ++i) {
        const OlkCaptureSlot& slot = slots[first + i];
        spans[i] = slot.length < 0 ? OlkMatchSpan{nullptr, -1} : OlkMatchSpan{slot.start, slot.length};
    }
    return count;
}

OlkResult singleSearch(SearchRun& run, OlkMatchSpan* spans, int32_t* numSpans) {
    const int32_t slotCount = run.state->header.captureSlotCount;
    const int32_t count = smaller(*numSpans, slotCount);
    *numSpans = count;
    const MatchOutcome outcome = attempt(run, run.start, run.length);
    if (outcome == Exhausted) {
        *numSpans = 0;
        return olkResultMatchLimit;
    }
    if (budgetRanOut(run.ctx)) return olkResultMatchLimit;
    if (outcome == NoMatch) {
        *numSpans = 0;
        return olkResultOk;
    }
    copySlots(run.state->captures(), 0, count, spans);
    return count < slotCount ? olkResultSpansTruncated : olkResultOk;
}

// After an empty match at s the search moves on by one character: a byte in
// format 0, a whole UTF-8 sequence in format 1 so no span starts inside one.
int32_t stepPastEmptyMatch(const SearchRun& run, const uint8_t* s, int32_t remaining) {
    if (remaining < 1 || run.ctx.textFormat != kTextFormatUtf8) return 1;
    return utf8SequenceLength(s, remaining);
}

struct GlobalCollector {
    OlkMatchSpan* spans;
    int32_t capacity;
    int32_t written;
    int32_t firstSlot;
    int32_t perMatch;

    void take(const OlkCaptureSlot* slots) {
        written += copySlots(slots, firstSlot, smaller(perMatch, capacity - written), spans + written);
    }
};

GlobalCollector collectorFor(int32_t slotCount, GlobalSpans perMatch, OlkMatchSpan* spans, int32_t capacity) {
    if (perMatch == GlobalSpans::AllSlots) return GlobalCollector{spans, capacity, 0, 0, slotCount};
    if (slotCount > 1) return GlobalCollector{spans, capacity, 0, 1, slotCount - 1};
    return GlobalCollector{spans, capacity, 0, 0, 1};
}

// The extra try at an empty match's place for a non-empty match that starts
// there.  It runs over the whole rest of the text, anchored at s: a window
// cut after one character would let "$", "\b" or a look-ahead succeed at its
// artificial end and would hide a longer match starting at s.
MatchOutcome tryNonEmptyAt(SearchRun& run, const uint8_t* s, int32_t remaining) {
    run.ctx.requireNonEmpty = 1;
    const MatchOutcome outcome =
        matchAttempt(s, remaining, &run.ctx, kStartAtFirstOnly, run.anchoring.firstSeparator);
    run.ctx.requireNonEmpty = 0;
    return outcome;
}

// After an empty match at s: takes a non-empty match that starts there, if
// any, and returns how far the search moves on; -1 when the try ran out of
// budget.
int32_t advancePastEmptyMatch(SearchRun& run, GlobalCollector& collector, const uint8_t* s, int32_t remaining) {
    const int32_t step = stepPastEmptyMatch(run, s, remaining);
    if (collector.written >= collector.capacity || remaining < 1) return step;
    const MatchOutcome retry = tryNonEmptyAt(run, s, remaining);
    if (retry == Exhausted || budgetRanOut(run.ctx)) return -1;
    if (retry != Matched) return step;
    const OlkCaptureSlot* slots = run.state->captures();
    collector.take(slots);
    // The search goes on after this match, but never inside the character at s.
    return slots[0].length > step ? slots[0].length : step;
}

OlkResult globalSearch(SearchRun& run, OlkMatchSpan* spans, int32_t* numSpans, GlobalSpans perMatch) {
    GlobalCollector collector = collectorFor(run.state->header.captureSlotCount, perMatch, spans, *numSpans);
    const OlkCaptureSlot* slots = run.state->captures();
    while (run.length >= 0 && collector.written < collector.capacity) {
        const MatchOutcome outcome = attempt(run, run.start, run.length);
        if (outcome == Exhausted || budgetRanOut(run.ctx)) return olkResultMatchLimit;
        if (outcome != Matched) break;
        collector.take(slots);
        const uint8_t* s = slots[0].start;
        const int32_t l = slots[0].length;
        const int32_t remaining = static_cast<int32_t>(run.start + run.length - s);
        if (l != 0) {
            run.start = s + l;
            run.length = remaining - l;
            continue;
        }
        const int32_t step = advancePastEmptyMatch(run, collector, s, remaining);
        if (step < 0) return olkResultMatchLimit;
        run.start = s + step;
        run.length = remaining - step;
    }
    *numSpans = collector.written;
    const bool truncated = collector.written > 0 && collector.written < collector.perMatch;
    return truncated ? olkResultSpansTruncated : olkResultOk;
}

}  // namespace

OlkResult searchPatternWith(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                            int32_t* numSpans, GlobalSpans perMatch, bool startFilter) {
    if (*numSpans < 1) return olkResultSize;
    if (state->header.marker != kPatternMarker || !patternHeaderIsSound(state)) return olkResultNotPattern;
    SearchRun run;
    run.state = state;
    initMatchContext(&run.ctx, state, src);
    run.start = src;
    run.length = srcLen;
    cutAfterRequiredLiteral(run);
    const bool global = (state->header.options & kOptGlobal) != 0;
    const int32_t shortcut = state->header.searchShortcut;
    if (shortcut == kShortcutLiteralAlternatives && !global && answerLiteralAlternatives(run, spans, numSpans))
        return olkResultOk;
    if (shortcut == kShortcutLeadingLiteral) jumpToLeadingLiteral(run);
    run.anchoring = anchoringOf(state->nodes(), state->header.nodeCount, static_cast<uint32_t>(state->header.options));
    run.filter.active = false;
    if (startFilter) buildStartFilter(state, &run.ctx, run.anchoring.startMode, &run.filter);
    return global ? globalSearch(run, spans, numSpans, perMatch) : singleSearch(run, spans, numSpans);
}

OlkResult searchPattern(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                        int32_t* numSpans, GlobalSpans perMatch) {
    return searchPatternWith(src, srcLen, state, spans, numSpans, perMatch, true);
}

OlkResult olksRegExpFind_8u(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                            int32_t* numSpans) {
    if (src == nullptr || state == nullptr || spans == nullptr || numSpans == nullptr) return olkResultNullPtr;
    if (srcLen < 0) return olkResultNegativeLength;
    return searchPattern(src, srcLen, state, spans, numSpans, GlobalSpans::GroupsOnly);
}

}  // namespace olk
