// The regular-expression search: argument checks, the literal shortcuts,
// anchoring, the single and the global search, and the span copy.
#include "exports.h"
#include "pattern/matcher/budget.h"
#include "pattern/matcher/match_context.h"
#include "pattern/pattern_check.h"
#include "pattern/plan/search_plan.h"
#include "pattern/search/search.h"
#include "pattern/search/shortcuts.h"
#include "pattern/search/start_filter.h"
#include "unicode/utf8.h"

namespace olk {
namespace {

struct SearchRun {
    OlkPatternState* state;
    PlanView plan;
    const uint8_t* subject;
    const uint8_t* start;  // the working text
    int32_t length;
    StartFilter filter;
    bool contextReady;
    MatchContext ctx;  // set up when the matcher first runs: many searches end before
};

MatchContext* context(SearchRun& run) {
    if (!run.contextReady) {
        initMatchContext(&run.ctx, run.state, run.subject);
        run.ctx.floorCache = stackFloorCache(run.state, *run.plan.core);
        run.contextReady = true;
    }
    return &run.ctx;
}

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// No result of a search that ran out of budget is final.
bool ranOutOfBudget(const SearchRun& run, MatchOutcome outcome) {
    return run.contextReady ? ranOutOfBudget(&run.ctx, outcome) : outcome == Exhausted;
}

// With a start filter the matcher runs only at candidate positions, each
// as a one-position attempt; the positions skipped are ones where the
// attempt fails, cheaply.
MatchOutcome attempt(SearchRun& run, const uint8_t* position, int32_t remaining) {
    const int32_t firstSeparator = run.plan.core->firstSeparator;
    if (!run.filter.active())
        return matchAttempt(position, remaining, context(run), run.plan.core->startMode, firstSeparator);
    const uint8_t* end = position + remaining;
    for (const uint8_t* p = nextAttempt(run.filter, position, end); p != nullptr;
         p = nextAttempt(run.filter, p + 1, end)) {
        const MatchOutcome outcome =
            matchAttempt(p, static_cast<int32_t>(end - p), context(run), kStartAtFirstOnly, firstSeparator);
        if (outcome != NoMatch) return outcome;
    }
    return NoMatch;
}

int32_t copySlots(const CaptureSlot* slots, int32_t first, int32_t count, OlkMatchSpan* spans) {
    for (int32_t i = 0; i < count; ++i) {
        const CaptureSlot& slot = slots[first + i];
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
    if (ranOutOfBudget(run, outcome)) return olkResultMatchLimit;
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
    if (remaining < 1 || run.state->header.textFormat != kTextFormatUtf8) return 1;
    return utf::sequenceLength(s, remaining);
}

struct GlobalCollector {
    OlkMatchSpan* spans;
    int32_t capacity;
    int32_t written;
    int32_t firstSlot;
    int32_t perMatch;

    void take(const CaptureSlot* slots) {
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
    MatchContext* ctx = context(run);
    ctx->requireNonEmpty = 1;
    const MatchOutcome outcome = matchAttempt(s, remaining, ctx, kStartAtFirstOnly, run.plan.core->firstSeparator);
    ctx->requireNonEmpty = 0;
    return outcome;
}

// After an empty match at s: takes a non-empty match that starts there, if
// any, and returns how far the search moves on; -1 when the try ran out of
// budget.
int32_t advancePastEmptyMatch(SearchRun& run, GlobalCollector& collector, const uint8_t* s, int32_t remaining) {
    const int32_t step = stepPastEmptyMatch(run, s, remaining);
    if (collector.written >= collector.capacity || remaining < 1) return step;
    const MatchOutcome retry = tryNonEmptyAt(run, s, remaining);
    if (ranOutOfBudget(run, retry)) return -1;
    if (retry != Matched) return step;
    const CaptureSlot* slots = run.state->captures();
    collector.take(slots);
    // The search goes on after this match, but never inside the character at s.
    return slots[0].length > step ? slots[0].length : step;
}

OlkResult globalSearch(SearchRun& run, OlkMatchSpan* spans, int32_t* numSpans, GlobalSpans perMatch) {
    GlobalCollector collector = collectorFor(run.state->header.captureSlotCount, perMatch, spans, *numSpans);
    const CaptureSlot* slots = run.state->captures();
    while (run.length >= 0 && collector.written < collector.capacity) {
        const MatchOutcome outcome = attempt(run, run.start, run.length);
        if (ranOutOfBudget(run, outcome)) return olkResultMatchLimit;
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

// The shortcuts of the plan answer the search or narrow the working text,
// then the single or the global search runs the matcher.
OlkResult runSearch(SearchRun& run, const uint8_t* src, OlkMatchSpan* spans, int32_t* numSpans,
                    GlobalSpans perMatch) {
    const PatternHeader& header = run.state->header;
    const bool global = (header.options & kOptGlobal) != 0;
    const ShortcutScope scope{run.state, run.plan, header.textFormat};
    WorkingText text{run.start, run.length};
    if (mayAnswerByLiterals(scope, global) && answerByLiterals(scope, text, global, spans, numSpans))
        return olkResultOk;
    if (header.searchShortcut == kShortcutLiteralAlternatives && !global &&
        answerLiteralAlternatives(scope, text, spans, numSpans))
        return olkResultOk;
    narrowByLiterals(scope, &text);
    if (text.length == 0 && filterRulesOutEmptyText(run.plan, recursionBudgetFor(header.matchLimit), header.textFormat)) {
        *numSpans = 0;
        return olkResultOk;
    }
    run.start = text.start;
    run.length = text.length;
    run.subject = src;
    run.contextReady = false;
    startFilterFor(*run.state, run.plan, src, run.start, &run.filter);
    return global ? globalSearch(run, spans, numSpans, perMatch) : singleSearch(run, spans, numSpans);
}

// Written into the run field by field: the two halves of a view stored
// separately and read back whole would stall the store forwarding.
void readPlan(OlkPatternState* state, PlanSource source, PlanCore* local, PlanView* plan) {
    if (source == PlanSource::NoPrefilters) {
        makeSearchPlan(*state, false, local, nullptr, 0);
        plan->core = local;
        plan->body = nullptr;
        plan->screen = nullptr;
        return;
    }
    if (source == PlanSource::MadeNow) storeSearchPlan(state);
    readStoredPlan(state, local, plan);
}

}  // namespace

OlkResult searchPatternWith(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                            int32_t* numSpans, GlobalSpans perMatch, PlanSource source) {
    if (*numSpans < 1) return olkResultSize;
    if (state->header.marker != kPatternMarker || !patternHeaderIsSound(state)) return olkResultNotPattern;
    SearchRun run;
    run.state = state;
    PlanCore local;
    readPlan(state, source, &local, &run.plan);
    run.start = src;
    run.length = srcLen;
    return runSearch(run, src, spans, numSpans, perMatch);
}

OlkResult searchPattern(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                        int32_t* numSpans, GlobalSpans perMatch) {
    return searchPatternWith(src, srcLen, state, spans, numSpans, perMatch, PlanSource::Stored);
}

OlkResult olksRegExpFind_8u(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                            int32_t* numSpans) {
    if (src == nullptr || state == nullptr || spans == nullptr || numSpans == nullptr) return olkResultNullPtr;
    if (srcLen < 0) return olkResultNegativeLength;
    return searchPattern(src, srcLen, state, spans, numSpans, GlobalSpans::GroupsOnly);
}

}  // namespace olk
