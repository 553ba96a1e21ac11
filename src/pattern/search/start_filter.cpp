#include "pattern/search/start_filter.h"

#include <cstring>

#include "string/search_direct.h"
#include "pattern/matcher/char_tests.h"
#include "pattern/plan/screen_plan.h"
#include "pattern/plan/skip_bounds.h"

namespace olk {
namespace {

// Longest run of class bytes skipped unseen, so a skipped attempt is never
// one that could have gone deep enough to meet the stack floor.
inline constexpr int64_t kLongestSkippedRun = 256;
static_assert(kLongestSkippedRun <= kLongestFreeRun);
// Windows of the required byte this short are looked at byte by byte.
inline constexpr int64_t kShortWindow = 8;

int64_t smaller(int64_t a, int64_t b) { return a < b ? a : b; }

const uint8_t* findByte(const uint8_t* from, const uint8_t* end, uint8_t byte) {
    const int32_t at = search_direct::firstByte(from, static_cast<int32_t>(end - from), byte);
    return at < 0 ? end : from + at;
}

bool isLineStart(const StartFilter& filter, const uint8_t* p) { return p == filter.subjectStart || p[-1] == '\n'; }

// The first line start in [from, end]; null when there is none.
const uint8_t* nextLineStart(const StartFilter& filter, const uint8_t* from, const uint8_t* end) {
    if (from > end) return nullptr;
    if (isLineStart(filter, from)) return from;
    const uint8_t* newline = findByte(from, end, '\n');
    if (newline < end) return newline + 1;
    return isLineStart(filter, end) ? end : nullptr;
}

// Line starts in [from, limit) fail when none of their lines holds the
// literal; each is skipped only if its line is short enough that the
// attempt there could neither have run out of budget nor taken more than
// its free steps.
const uint8_t* skipLinesBefore(const StartFilter& filter, const uint8_t* from, const uint8_t* limit,
                               const uint8_t* end) {
    const uint8_t* line = from;
    while (line < limit) {
        const uint8_t* newline = findByte(line, end, '\n');
        if (newline - line > filter.longestLine) return line;
        line = newline == end ? end : newline + 1;
    }
    return limit;
}

// The first line start from lineStart on whose line may hold a match; null
// when there is none.
const uint8_t* nextLineWithLiteral(const StartFilter& filter, const uint8_t* lineStart, const uint8_t* end) {
    if (lineStart == nullptr || lineStart >= end) return nullptr;
    const int32_t at = findFirstLiteral(lineStart, static_cast<int32_t>(end - lineStart), filter.line);
    if (at < 0) {
        const uint8_t* kept = skipLinesBefore(filter, lineStart, end, end);
        return kept < end ? kept : nullptr;
    }
    const int32_t lastNewline = search_direct::lastByte(lineStart, at, '\n');
    const uint8_t* holder = lastNewline < 0 ? lineStart : lineStart + lastNewline + 1;
    return skipLinesBefore(filter, lineStart, holder, end);
}

// The first byte of the set in [from, end), or null: a few bytes one by
// one, then the vector scan.
const uint8_t* nextInByteSet(StartFilter& filter, const uint8_t* from, const uint8_t* end) {
    const uint8_t* probeEnd = from + smaller(filter.plan->scalarProbe, end - from);
    for (const uint8_t* p = from; p < probeEnd; ++p)
        if (filter.has(*p)) return p;
    if (probeEnd >= end) return nullptr;
    if (!filter.tableReady) {
        std::memcpy(&filter.table, filter.plan->table, sizeof filter.plan->table);
        filter.tableReady = true;
    }
    const int32_t at = kernels::findFirstInByteSet(probeEnd, static_cast<int32_t>(end - probeEnd), filter.table);
    return at < 0 ? nullptr : probeEnd + at;
}

// A byte below 0x80 is one character, so the bitmap tells exactly whether
// the class takes it.
bool definitelyOutsideRun(const StartFilter& filter, uint8_t b) { return b < 0x80 && !filter.has(b); }

bool isWordStart(const StartFilter& filter, const uint8_t* p) {
    return p == filter.subjectStart || !isWordByte(p[-1]);
}

// The first place at or after `from` where the run literal starts, or
// null; the answer is kept, so a search asks the kernel once per place.
const uint8_t* nextRunLiteral(StartFilter& filter, const uint8_t* from, const uint8_t* end) {
    const bool known = filter.runLiteralKnown && filter.runLiteralFrom <= from &&
                       (filter.nextRunLiteral == nullptr || filter.nextRunLiteral >= from);
    if (!known) {
        const int32_t at =
            from <= end ? findFirstLiteral(from, static_cast<int32_t>(end - from), filter.runLiteral, false) : -1;
        filter.nextRunLiteral = at < 0 ? nullptr : from + at;
        filter.runLiteralFrom = from;
        filter.runLiteralKnown = true;
    }
    return filter.nextRunLiteral;
}

// A match from p' in the run [p, e) of bytes the class surely takes has the
// class consume p'..k-1 and the literal start at k with p' < k <= e.  So
// without an occurrence of the literal starting in (p, e] the whole run
// fails.  Skipped only when the run is short enough that no attempt in it
// could have run out of budget or steps; a byte of 0x80 or more ends the
// run undecided, since it may begin a character the class takes.
const uint8_t* skipHopelessRun(StartFilter& filter, const uint8_t* p, const uint8_t* end) {
    if (!(filter.plan->flags & kFilterRuns) || p[0] >= 0x80) return p;
    const uint8_t* e = p + 1;
    const int64_t longest = filter.longestRun;
    while (e < end && e - p < longest && e[0] < 0x80 && filter.has(e[0])) ++e;
    if (e - p >= longest || (e < end && !definitelyOutsideRun(filter, e[0]))) return p;
    const uint8_t* q = nextRunLiteral(filter, p + 1, end);
    return q != nullptr && q <= e ? p : e;
}

void prepareRunTables(StartFilter& filter) {
    std::memset(&filter.runEnds, 0, sizeof filter.runEnds);
    std::memset(&filter.highBytes, 0, sizeof filter.highBytes);
    for (int v = 0; v < 0x80; ++v)
        if (!filter.has(static_cast<uint8_t>(v))) filter.runEnds.rows[v & 15] |= static_cast<uint8_t>(1u << (v >> 4));
    for (int i = 16; i < 32; ++i) filter.runEnds.rows[i] = filter.highBytes.rows[i] = 0xFF;
    filter.runTablesReady = true;
}

int32_t lengthOf(const uint8_t* from, const uint8_t* to) { return static_cast<int32_t>(to - from); }

// Where [p, limit) stops being made of ASCII bytes whose class runs are all
// shorter than the longest run skipped, cut back to just after a byte the
// class never takes; p when that is nowhere.  Every run of class bytes
// starting before it ends there, short, at a byte that surely ends it.
// (A run of that length holds a whole block of half of it, counted from p,
// and every whole block is shown to hold a byte outside the class.)
const uint8_t* decidedRunsEnd(StartFilter& filter, const uint8_t* p, const uint8_t* limit) {
    if (!filter.runTablesReady) prepareRunTables(filter);
    const int32_t high = kernels::findFirstInByteSet(p, lengthOf(p, limit), filter.highBytes);
    const uint8_t* undecided = high < 0 ? limit : p + high;
    const int64_t block = filter.longestRun / 2;
    for (const uint8_t* b = p; block > 0 && undecided - b >= block; b += block) {
        if (kernels::findFirstInByteSet(b, static_cast<int32_t>(block), filter.runEnds) < 0) {
            undecided = b;
            break;
        }
    }
    if (block <= 0) return p;
    const int32_t lastEnd = kernels::findLastInByteSet(p, lengthOf(p, undecided), filter.runEnds);
    return lastEnd < 0 ? p : p + lastEnd + 1;
}

// A match from p' needs an occurrence of the run literal to start inside
// or right after the run of class bytes at p' (see skipHopelessRun), so at
// or after the literal's next occurrence q after p.  Walking back from q
// over bytes the class surely takes finds the start r of the run before q;
// every position in [p, r) then fails, since its run stops at the byte
// before r, which the class never takes, before any occurrence.  Taken
// only when [p, q) is short enough that none of those attempts could have
// run out of budget or steps.
const uint8_t* skipToRunBeforeLiteral(StartFilter& filter, const uint8_t* p, const uint8_t* end) {
    if (!(filter.plan->flags & kFilterRuns)) return p;
    for (;;) {
        const uint8_t* q = nextRunLiteral(filter, p + 1, end);
        if (q == nullptr && end - p <= filter.longestRun) return nullptr;
        // A far occurrence: positions whose runs are short and surely end
        // before it fail all the same, and their attempts are cheap.
        if (q == nullptr || q - p > filter.longestRun) return decidedRunsEnd(filter, p, q == nullptr ? end : q);
        const uint8_t* r = q;
        while (r > p && r[-1] < 0x80 && filter.has(r[-1])) --r;
        if (r > p && !definitelyOutsideRun(filter, r[-1])) return p;
        // Without a run before it, q itself starts a run when the class
        // takes the literal's first byte; otherwise it fails too.
        if (r < q || !(filter.plan->flags & kFilterRunLiteralOutside)) return r;
        p = q + 1;
    }
}

bool needleMayFollow(StartFilter& filter, const uint8_t* p, const uint8_t* end) {
    if (end - p > filter.needleReach) return true;
    if (!filter.lastNeedleKnown) {
        const int32_t at = findLastLiteral(filter.textStart, static_cast<int32_t>(end - filter.textStart),
                                           filter.needle, false);
        filter.lastNeedle = at < 0 ? nullptr : filter.textStart + at;
        filter.lastNeedleKnown = true;
    }
    return filter.lastNeedle != nullptr && filter.lastNeedle - p >= filter.plan->needleMinOffset;
}

bool requiredByteFits(const StartFilter& filter, const uint8_t* p, const uint8_t* end) {
    if (!filter.requiredByte) return true;
    const FilterPlan& f = *filter.plan;
    if (end - p <= f.requiredMinOffset) return false;
    const int64_t last = f.requiredMaxOffset < end - p - 1 ? f.requiredMaxOffset : end - p - 1;
    const uint8_t* window = p + f.requiredMinOffset;
    const int64_t length = last - f.requiredMinOffset + 1;
    // Most windows are a few bytes: a call to the byte search costs more.
    if (length <= kShortWindow) {
        for (int64_t i = 0; i < length; ++i)
            if (window[i] == f.requiredByte) return true;
        return false;
    }
    return search_direct::firstByte(window, static_cast<int32_t>(length), static_cast<uint8_t>(f.requiredByte)) >= 0;
}

}  // namespace

bool filterRulesOutEmptyText(const PlanView& plan, int32_t recursionBudget, int32_t textFormat) {
    if (plan.body == nullptr || recursionBudget < kBudgetMargin) return false;
    const uint32_t flags = plan.body->filter.flags;
    return (flags & kFilterOn) && !(flags & kFilterLineStarts) &&
           (textFormat != kTextFormatUtf8 || (flags & kFilterInUtf8));
}

void startFilterFor(const OlkPatternState& state, const PlanView& plan, const uint8_t* subjectStart,
                    const uint8_t* textStart, StartFilter* filter) {
    const int32_t budget = recursionBudgetFor(state.header.matchLimit);
    const RegexNode* nodes = state.nodes();
    // Only what the plan's flags name is set; the rest is never read.
    filter->plan = nullptr;
    if (plan.body == nullptr || budget < kBudgetMargin) return;
    const FilterPlan& f = plan.body->filter;
    if (!(f.flags & kFilterOn) || (state.header.textFormat == kTextFormatUtf8 && !(f.flags & kFilterInUtf8))) return;
    const bool screened = (f.flags & kFilterLeadLiterals) && plan.screen != nullptr &&
                          screenViews(state, *plan.screen, filter->screenViews);
    if ((f.flags & kFilterLeadLiterals) && !screened) return;
    if (((f.flags & kFilterLeadLiteral) && !namesLiteral(state, plan.body->lead.node)) ||
        ((f.flags & kFilterRuns) && !namesLiteral(state, f.runLiteralNode)) ||
        ((f.flags & kFilterLineLiteral) && !namesLiteral(state, f.line.node)) ||
        ((f.flags & kFilterNeedle) && !namesLiteral(state, f.needleNode)))
        return;
    filter->plan = &f;
    filter->subjectStart = subjectStart;
    filter->bytes = f.bytes;
    if (screened) filter->screen = &plan.screen->screen;
    const int64_t affordable = smaller(budget - kBudgetMargin, kLongestSkippedRun);
    if (f.flags & kFilterLeadLiteral) filter->lead = scanOf(nodes, plan.body->lead);
    if (f.flags & kFilterRuns) literalBytes(nodes[f.runLiteralNode], &filter->runLiteral);
    filter->runLiteralKnown = false;
    if (f.flags & kFilterLineLiteral) filter->line = scanOf(nodes, f.line);
    filter->requiredByte = (f.flags & kFilterRequiredByte) && f.requiredPathCost <= affordable;
    filter->longestRun = affordable;
    filter->longestLine = smaller(budget - kBudgetMargin - 1, kLongestFreeRun);
    filter->needleReach = -1;
    if (f.flags & kFilterNeedle) {
        literalBytes(nodes[f.needleNode], &filter->needle);
        const int64_t unitsLeft = affordable - f.needleUnits;
        const int64_t byUnits = f.needleUnitsPerByte > 0 ? unitsLeft / f.needleUnitsPerByte : f.needleReach;
        filter->needleReach = unitsLeft < 0 ? -1 : smaller(f.needleReach, byUnits);
        filter->textStart = textStart;
        filter->lastNeedleKnown = false;
    }
    filter->tableReady = false;
    filter->runTablesReady = false;
}

const uint8_t* nextStartCandidate(StartFilter& filter, const uint8_t* from, const uint8_t* end) {
    const uint32_t flags = filter.plan->flags;
    if (flags & kFilterLineStarts) {
        const uint8_t* line = nextLineStart(filter, from, end);
        return (flags & kFilterLineLiteral) ? nextLineWithLiteral(filter, line, end) : line;
    }
    if (flags & kFilterLeadLiterals) {
        if (from >= end) return nullptr;
        const kernels::LiteralMatch found = kernels::findLeftmostLiteral(from, static_cast<int32_t>(end - from), 0,
                                                                        *filter.screen, filter.screenViews);
        return found.position < 0 ? nullptr : from + found.position;
    }
    if (flags & kFilterLeadLiteral) {
        const int32_t at = from < end ? findFirstLiteral(from, static_cast<int32_t>(end - from), filter.lead) : -1;
        return at < 0 ? nullptr : from + at;
    }
    for (const uint8_t* p = from; p < end; ++p) {
        p = nextInByteSet(filter, p, end);
        if (p == nullptr || !(flags & kFilterWordStarts) || isWordStart(filter, p)) return p;
    }
    return nullptr;
}

const uint8_t* nextAttempt(StartFilter& filter, const uint8_t* from, const uint8_t* end) {
    const uint8_t* p = nextStartCandidate(filter, from, end);
    while (p != nullptr) {
        if (!needleMayFollow(filter, p, end)) return nullptr;
        const uint8_t* resume = skipToRunBeforeLiteral(filter, p, end);
        if (resume == nullptr) return nullptr;
        if (resume == p) resume = skipHopelessRun(filter, p, end);
        if (resume == p && requiredByteFits(filter, p, end)) return p;
        p = nextStartCandidate(filter, resume == p ? p + 1 : resume, end);
    }
    return nullptr;
}

}  // namespace olk
