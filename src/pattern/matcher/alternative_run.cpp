#include "pattern/matcher/alternative_run.h"

#include "pattern/matcher/elements.h"

namespace olk {
namespace {

// The levels of the atoms from `first` to `consumedEnd` return, innermost
// first, as consumeOne would: an exhausted continuation passes a literal
// on (keeping its unit of the depth guard) and fails a shorthand.
[[gnu::noinline]] MatchOutcome leaveConsumedLevels(MatchContext* ctx, int32_t first, int32_t consumedEnd,
                                                   MatchOutcome outcome, int32_t lengthBefore) {
    for (int32_t i = consumedEnd - 1; i >= first; --i) {
        const bool keepGuardUnit = outcome == Exhausted && passesExhaustionOn(ctx->nodes[i].kind);
        if (outcome != Matched && !keepGuardUnit) outcome = NoMatch;
        leaveNodeLevel(ctx, keepGuardUnit);
    }
    if (outcome != Matched) wholeMatch(ctx).length = lengthBefore;
    return outcome;
}

// The level entered at consumedEnd found no element there: it and every
// level around it fail.
[[gnu::noinline]] MatchOutcome failConsumedLevels(MatchContext* ctx, int32_t first, int32_t consumedEnd,
                                                  int32_t lengthBefore) {
    leaveNodeLevel(ctx, false);
    return leaveConsumedLevels(ctx, first, consumedEnd, NoMatch, lengthBefore);
}

// The literals, the commonest atoms, are tested here (a short string
// byte by byte rather than through a library call); the other kinds by the
// interpreter's own element test.
int32_t elementAt(const MatchContext* ctx, const RegexNode& node, const uint8_t* position, int32_t remaining) {
    const bool ignoreCase = (ctx->options & kOptIgnoreCase) != 0;
    if (node.kind == NodeChar) return CharElement{node.value, ignoreCase}(position, remaining);
    if (node.kind == NodeString && !ignoreCase && node.data != nullptr && node.extent >= 0 && node.extent <= remaining) {
        for (int32_t k = 0; k < node.extent; ++k)
            if (position[k] != node.data[k]) return kNoElement;
        return node.extent;
    }
    return elementLength(node, position, remaining, ctx);
}

}  // namespace

// The levels of the run of atoms at it.alternative, and of the group end
// or separator behind it when that ran in place, return.  Which levels
// those were follows from the program alone (a run is only ever cut short
// by a failure that unwinds it at once), so the frame that ran them need
// not keep where the run ended.
OLK_OPAQUE MatchOutcome leaveRun(MatchContext* ctx, const Iteration& it, MatchOutcome outcome) {
    int32_t consumedEnd = it.alternative;
    while (consumedInPlace(ctx, consumedEnd)) ++consumedEnd;
    if (closesGroupInPlace(ctx, consumedEnd, it.remaining)) leaveNodeLevel(ctx, false);
    if (consumedEnd == it.alternative) return outcome;
    return leaveConsumedLevels(ctx, it.alternative, consumedEnd, outcome, it.lengthOnEntry);
}

// Starts the alternative: marks the group's frame active, enters a level
// of matchNodes for every atom of the run and consumes it, then, when the
// node behind the run closes a group, that node's level.  Returns where
// the continuation starts and what it is; a run that failed has returned
// its levels already.
OLK_OPAQUE RunEnd startAlternative(MatchContext* ctx, const Iteration& it) {
    GroupFrame& frame = frameOf(ctx, it.end);
    frame.active = 1;
    frame.pending = 0;
    const uint8_t* position = it.position;
    int32_t remaining = it.remaining;
    int32_t i = it.alternative;
    for (; consumedInPlace(ctx, i); ++i) {
        ctx->nodeIndex = i;
        const MatchOutcome refused = enterNodeLevel(ctx);
        if (refused != Matched)
            return {nullptr, leaveConsumedLevels(ctx, it.alternative, i, refused, it.lengthOnEntry), kRunEnded};
        const int32_t n = remaining <= 0 ? kNoElement : elementAt(ctx, ctx->nodes[i], position, remaining);
        if (n < 0 && i == it.alternative) {
            leaveNodeLevel(ctx, false);  // the first atom failed: nothing was consumed
            return {nullptr, NoMatch, kRunEnded};
        }
        if (n < 0) return {nullptr, failConsumedLevels(ctx, it.alternative, i, it.lengthOnEntry), kRunEnded};
        wholeMatch(ctx).length += n;
        position += n;
        remaining -= n;
    }
    if (!closesGroupInPlace(ctx, i, remaining)) return {position, remaining, i};
    ctx->nodeIndex = i;
    const MatchOutcome refused = enterNodeLevel(ctx);
    if (refused != Matched)
        return {nullptr, leaveConsumedLevels(ctx, it.alternative, i, refused, it.lengthOnEntry), kRunEnded};
    return {position, remaining, ctx->nodes[i].kind == NodeGroupEnd ? kRunAtGroupEnd : kRunAtSeparator};
}

// Leaves to `index` from a step with no atoms of its own in flight.
MatchOutcome continueInPlace(MatchContext* ctx, int32_t index, const uint8_t* position, int32_t remaining) {
    if (!closesGroupInPlace(ctx, index, remaining)) return continueAt(index, position, remaining, ctx);
    ctx->nodeIndex = index;
    const MatchOutcome refused = enterNodeLevel(ctx);
    if (refused != Matched) return refused;
    const MatchOutcome outcome = ctx->nodes[index].kind == NodeGroupEnd ? matchGroupEnd(position, remaining, ctx)
                                                                        : matchGroupSeparator(position, remaining, ctx);
    leaveNodeLevel(ctx, false);
    return outcome;
}

}  // namespace olk
