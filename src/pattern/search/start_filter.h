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
    // The program begins with a repeat (minimum 1) of a class or shorthand
    // followed by the literal `runLiteral`: a match from inside a run of
    // class bytes needs that literal to start inside the run or right after.
    bool skipRuns;
    LiteralBytes runLiteral;
    // The program begins with "\b" and every first byte is a word byte: a
    // match starts only where a word starts.
    bool wordStarts;
    // Every match has the byte `requiredByte` at an offset from its start
    // between the two bounds (the constructs before it have bounded widths).
    bool hasRequiredByte;
    uint8_t requiredByte;
    int32_t requiredMinOffset;
    int32_t requiredMaxOffset;
    int64_t requiredPathCost;  // budget units an attempt holds on its way there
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

// Whether the required byte, if any, lies where a match from p needs it.
bool requiredByteFits(const StartFilter& filter, const uint8_t* p, const uint8_t* end);

// The end of the run of class bytes at candidate p when no attempt inside
// it can match, else p itself.
const uint8_t* skipHopelessRun(const StartFilter& filter, const uint8_t* p, const uint8_t* end);

// The first position from `from` on where a match may start, or null.  Only
// a program that may match empty gets `end` itself as a candidate.
const uint8_t* nextStartCandidate(const StartFilter& filter, const uint8_t* from, const uint8_t* end);

}  // namespace olk
