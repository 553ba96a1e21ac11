// The regular-expression search as the replacement reuses it.
#pragma once

#include <cstdint>

#include "olkch.h"

namespace olk {

// Which slots a global search reports per match.
enum class GlobalSpans : int32_t {
    GroupsOnly,  // slots 1 .. n-1, or slot 0 when the pattern has no group
    AllSlots,    // slots 0 .. n-1, the whole match first
};

// The search after the null-pointer and length checks: checks the span
// capacity and the marker, then runs the single or the global search.
OlkResult searchPattern(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                        int32_t* numSpans, GlobalSpans perMatch);

// Which search plan a search follows.  The results are identical, which
// the tests check.
enum class PlanSource : int32_t {
    Stored,        // the plan the compiler left in the object
    MadeNow,       // the plan made again from the program, into the object
    NoPrefilters,  // no start filter; the literal shortcuts by their plain loops
};

OlkResult searchPatternWith(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                            int32_t* numSpans, GlobalSpans perMatch, PlanSource source);

}  // namespace olk
