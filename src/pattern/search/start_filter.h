// The start-position filter of one search: the plan's filter part with the
// decisions that depend on this search's budget and text format, and the
// scans that find the next position where a match could start.  It never
// changes a result: it skips only positions where the attempt fails, and
// only where that failure is cheap (see plan/skip_bounds.h).
#pragma once

#include <cstdint>

#include "pattern/matcher/match_context.h"
#include "pattern/plan/search_plan.h"
#include "pattern/search/literals.h"

namespace olk {

// Set up by startFilterFor; only the fields the plan's flags name hold
// values.
struct StartFilter {
    const FilterPlan* plan;  // null: the filter is off
    const uint8_t* subjectStart;
    LiteralScan lead;        // with kFilterLeadLiteral
    LiteralBytes runLiteral; // with kFilterRuns
    // The run literal's first place at or after runLiteralFrom (null: none),
    // once it has been looked for.
    const uint8_t* nextRunLiteral;
    const uint8_t* runLiteralFrom;
    bool runLiteralKnown;
    LiteralScan line;        // with kFilterLineLiteral
    bool requiredByte;
    int64_t longestRun;   // longest run of class bytes skipped unseen
    int64_t longestLine;  // longest line skipped unseen
    kernels::ByteSetTable table;  // the plan's, copied out for the first scan of the first-byte set
    bool tableReady;
    // With kFilterRuns, made when first needed: the bytes that end a run of
    // ASCII first bytes (every other byte), and the bytes from 0x80 on.
    kernels::ByteSetTable runEnds;
    kernels::ByteSetTable highBytes;
    bool runTablesReady;
    const kernels::LiteralScreen* screen;  // with kFilterLeadLiterals, and views of its literals
    kernels::LiteralView screenViews[kernels::kScreenMaxLiterals];
    // With kFilterNeedle: attempts this close to the end fail cheaply without
    // the needle; its last place in the working text, found when first asked.
    int64_t needleReach;
    LiteralBytes needle;
    const uint8_t* textStart;
    const uint8_t* lastNeedle;
    bool lastNeedleKnown;

    ByteBitmap bytes;  // the plan's first bytes, at hand

    bool active() const { return plan != nullptr; }
    bool has(uint8_t b) const { return bytes.has(b); }
};

// The first position from `from` on where the search must run the matcher,
// or null; every position before it fails, cheaply.
const uint8_t* nextAttempt(StartFilter& filter, const uint8_t* from, const uint8_t* end);

// Sets the filter up for a search with this plan and context; leaves it
// off when the plan has none, the text format rules it out, or the budget
// is too small for skipped positions to be sure to fail without running
// out of it.
void startFilterFor(const OlkPatternState& state, const PlanView& plan, const uint8_t* subjectStart,
                    const uint8_t* textStart, StartFilter* filter);

// Whether the filter of a search with this plan, budget and text format
// would be on and find no candidate in an empty working text (it proposes
// the end of the text only as a line start): then no attempt runs at all.
bool filterRulesOutEmptyText(const PlanView& plan, int32_t recursionBudget, int32_t textFormat);

// The first position from `from` on where a match may start, or null.  Only
// a program that may match empty gets `end` itself as a candidate.
const uint8_t* nextStartCandidate(StartFilter& filter, const uint8_t* from, const uint8_t* end);

}  // namespace olk
