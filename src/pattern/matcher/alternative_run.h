// An alternative of a group as a group's start or end runs it: the atoms
// at its start and the end or separator of a group behind them run in the
// frame of the step that starts the alternative, so a repeated group
// recurses once per iteration instead of once per atom and once more for
// its end.  The steps here enter and leave the levels of matchNodes those
// nodes stand for, with the same steps, budget units, depth-guard units and
// node indexes as the calls of matchNodes they replace.
#pragma once

#include <cstdint>

#include "pattern/matcher/interpreter.h"

// The helpers the recursive path calls take the iteration record by
// reference; kept opaque to the optimizer, they cannot be rewritten to take
// its fields in registers, so the record stays in memory and the frames of
// the recursion stay small.  (GCC's noipa; other compilers only keep them
// out of line.)
#if defined(__GNUC__) && !defined(__clang__)
#define OLK_OPAQUE [[gnu::noipa]]
#else
#define OLK_OPAQUE [[gnu::noinline]]
#endif

namespace olk {

// Where the run of atoms at the start of an alternative ended: the
// continuation's position and remaining length, and in `next` the node
// matchNodes continues at, or what runs there instead.
inline constexpr int32_t kRunEnded = -1;       // the run failed; `remaining` holds its outcome
inline constexpr int32_t kRunAtGroupEnd = -2;  // a group's end, its level entered
inline constexpr int32_t kRunAtSeparator = -3; // a group's separator, its level entered

struct RunEnd {
    const uint8_t* position;
    int32_t remaining;
    int32_t next;
};

// What one iteration of a group keeps while its alternatives run.  It
// lives in the frame of the step that runs them, and only there: every
// helper reads it through a reference, so the recursive path holds these
// few words rather than everything the helpers compute.
struct Iteration {
    const uint8_t* position;
    int32_t remaining;
    int32_t end;            // the group's end node
    int32_t alternative;    // first node of the running alternative
    int32_t lengthOnEntry;  // slot 0's length when the alternatives began
    int32_t accumulated;    // a group end: the length it counted
    uint32_t optionsOnEntry;
};

// Whether node i is an atom consumed in place: a consuming node without a
// repeat, inside the running program (a back-reference has a step of its
// own).
inline bool consumedInPlace(const MatchContext* ctx, int32_t i) {
    if (i >= ctx->endIndex) return false;
    const uint32_t kind = ctx->nodes[i].kind;
    return isConsumingKind(kind) && kind != NodeBackRef && repeatAt(ctx, i + 1) == nullptr;
}

// Whether node i, where a run of atoms ended, closes a group (its end or
// one of its separators), whose step then runs from the frame that ran
// the atoms.
inline bool closesGroupInPlace(const MatchContext* ctx, int32_t i, int32_t remaining) {
    if (i >= ctx->endIndex || remaining < 0) return false;
    const RegexNode& node = ctx->nodes[i];
    return node.value > 0 && (node.kind == NodeGroupEnd || node.kind == NodeAlternate);
}

inline GroupFrame& frameOf(MatchContext* ctx, int32_t end) { return ctx->groups[ctx->nodes[end].value]; }

// Starts the alternative at it.alternative: marks the group's frame
// active, enters a level of matchNodes for every atom of the run at its
// start and consumes it, then, when the node behind the run closes a
// group, that node's level.  Returns where the continuation starts and
// what runs there; a run that failed has returned its levels already.
OLK_OPAQUE RunEnd startAlternative(MatchContext* ctx, const Iteration& it);

// The levels startAlternative entered return, as the calls of matchNodes
// they stand for would with `outcome` from the continuation.
OLK_OPAQUE MatchOutcome leaveRun(MatchContext* ctx, const Iteration& it, MatchOutcome outcome);

// Continues at `index` from a step with no atoms of its own in flight:
// the end or a separator of a group runs straight from the caller's frame.
MatchOutcome continueInPlace(MatchContext* ctx, int32_t index, const uint8_t* position, int32_t remaining);

}  // namespace olk
