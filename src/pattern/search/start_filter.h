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

    bool has(uint8_t b) const { return (bytes[b >> 6] >> (b & 63)) & 1; }
};

// Fills the filter for a search with this context and start mode; leaves it
// inactive when the first bytes cannot be told or the filter could change
// what the attempt loop reports.
void buildStartFilter(const OlkPatternState* state, OlkMatchContext* ctx, int32_t startMode, StartFilter* filter);

// The first position in [from, end) where a match may start, or end.
const uint8_t* nextStartCandidate(const StartFilter& filter, const uint8_t* from, const uint8_t* end);

}  // namespace olk
