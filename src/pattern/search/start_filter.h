// A start-position filter: the bytes a match can begin with, worked out
// from the program's first consuming constructs, so the search calls the
// matcher only where a match could start.  It never changes a result: it
// skips only positions where the first construct fails at once.
#pragma once

#include <cstdint>

#include "pattern/matcher/match_context.h"
#include "pattern/search/literals.h"

namespace olk {

struct StartFilter {
    bool active;
    bool literal;  // scan for `firstLiteral` rather than the byte set
    LiteralBytes firstLiteral;
    uint64_t bytes[4];  // bitmap of the possible first bytes
    // The program begins with an unbounded repeat of a one-byte class or
    // shorthand followed by the byte `runStop`, which the class never takes:
    // an attempt that fails inside a run of class bytes fails on all of it.
    bool skipRuns;
    uint8_t runStop;
    // A program that begins with the leading-wildcard marker can start only
    // at line starts; when ".*" and a literal follow, only at the start of a
    // line that holds the literal.
    bool lineStarts;
    bool lineLiteral;
    bool lineLiteralIgnoresCase;
    LiteralBytes lineLiteralBytes;
    const uint8_t* subjectStart;
    int32_t budget;

    bool has(uint8_t b) const { return (bytes[b >> 6] >> (b & 63)) & 1; }
};

// Fills the filter for a search with this context and start mode; leaves it
// inactive when the first bytes cannot be told or the filter could change
// what the attempt loop reports.
void buildStartFilter(const OlkPatternState* state, OlkMatchContext* ctx, int32_t startMode, StartFilter* filter);

// Where to look for the next candidate after an attempt at p failed: past
// the run of class bytes at p when no attempt inside it could match.
const uint8_t* resumeAfterFailure(const StartFilter& filter, const uint8_t* p, const uint8_t* end, int32_t budget);

// The first position from `from` on where a match may start, or null.  Only
// a program that may match empty gets `end` itself as a candidate.
const uint8_t* nextStartCandidate(const StartFilter& filter, const uint8_t* from, const uint8_t* end);

}  // namespace olk
