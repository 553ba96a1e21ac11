// The steps of the backtracking interpreter and the bookkeeping they share.
// matchNodes dispatches on the node kind; every other step is called only
// from matchNodes (or from itself) and continues the program by calling
// matchNodes again, so backtracking is the return path of these calls.
#pragma once

#include <cstdint>
#include <cstring>

#include "pattern/matcher/budget.h"
#include "pattern/matcher/match_context.h"

namespace olk {

MatchOutcome matchNodes(const uint8_t* position, int32_t remaining, MatchContext* ctx);

// Zero-width test of the NodeAssert at the context's node index.
bool testAssertion(const uint8_t* position, int32_t remaining, const MatchContext* ctx);

MatchOutcome matchGroupStart(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome matchGroupEnd(const uint8_t* position, int32_t remaining, MatchContext* ctx);
// The NodeAlternate of a group at the node index: its alternative is complete.
MatchOutcome matchGroupSeparator(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome matchBackRef(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome matchLookAhead(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome matchLookBehind(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome matchAtomic(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                         int32_t maximum);
MatchOutcome matchAtomicLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                             int32_t maximum);

// Repetition of one atom; the atom is at the node index, its repeat node
// right behind it, the continuation after that.
MatchOutcome repeatCharGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatCharLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatAnyByteGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatAnyByteLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatShorthandGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatShorthandLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatCodePointGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatCodePointLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatPropertyLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatClusterGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatClusterLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatBackRefGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
MatchOutcome repeatBackRefLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx);
// The class steps.
MatchOutcome repeatClassGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                               int32_t maximum);
MatchOutcome repeatClassLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                             int32_t maximum);
// A class without a repeat node: the greedy step with 1, 1, in short.
MatchOutcome matchClassOnce(const uint8_t* position, int32_t remaining, MatchContext* ctx);

// --- Shared bookkeeping ---------------------------------------------------------

// Bytes the element of a consuming node without a repeat takes at p, or
// kNoElement (NodeBackRef has a step of its own).
int32_t elementLength(const RegexNode& node, const uint8_t* p, int32_t remaining, const MatchContext* ctx);

// The shorthand and any-byte steps treat an exhausted continuation as a
// failed one; the other consuming kinds pass it on.
inline bool passesExhaustionOn(uint32_t kind) { return kind != NodeShorthand && kind != NodeAnyByte; }

void refuseStepPastTheBound(MatchContext* ctx);

// One level of matchNodes: its entry takes a step of the work bound and
// one unit each of the recursion budget and the depth guard, or refuses
// the level (Exhausted, or NoMatch once the guard has fallen); Matched
// means entered.  A step that runs the work of a level in its own frame
// (a group iteration consuming its alternative's first atoms) enters and
// leaves levels through these, so it charges exactly what the calls of
// matchNodes it stands for would.
[[gnu::always_inline]] inline MatchOutcome enterNodeLevel(MatchContext* ctx) {
    if (!takeStep(ctx)) {
        refuseStepPastTheBound(ctx);
        return Exhausted;
    }
    if (stepRefused(ctx)) {
        --ctx->depthGuard;
        return Exhausted;
    }
    if (ctx->depthGuard - 1 < 0) {
        endSearch(ctx);
        return NoMatch;
    }
    ctx->recursionBudget -= kUnitsPerNodeStep;
    --ctx->depthGuard;
    return Matched;
}

// A consuming level that passes an exhausted continuation on keeps its
// unit of the depth guard.
[[gnu::always_inline]] inline void leaveNodeLevel(MatchContext* ctx, bool keepGuardUnit) {
    ctx->recursionBudget += kUnitsPerNodeStep;
    if (!keepGuardUnit) ++ctx->depthGuard;
}

inline CaptureSlot& wholeMatch(MatchContext* ctx) { return ctx->captures[0]; }

// While it lives, the running program ends at `end` (a look-around,
// atomic body or condition runs as a sub-program) and, for a look-behind
// body, must end at `requiredEnd`; the enclosing program's end comes back
// with the scope's end.
class SubProgramScope {
public:
    SubProgramScope(MatchContext* ctx, int32_t end, const uint8_t* requiredEnd)
        : ctx_(ctx), savedEnd_(ctx->endIndex), savedBodyEnd_(ctx->bodyEnd) {
        ctx->endIndex = end;
        ctx->bodyEnd = requiredEnd;
    }
    ~SubProgramScope() {
        ctx_->endIndex = savedEnd_;
        ctx_->bodyEnd = savedBodyEnd_;
    }
    SubProgramScope(const SubProgramScope&) = delete;
    SubProgramScope& operator=(const SubProgramScope&) = delete;

private:
    MatchContext* ctx_;
    int32_t savedEnd_;
    const uint8_t* savedBodyEnd_;
};

inline MatchOutcome continueAt(int32_t index, const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    ctx->nodeIndex = index;
    return matchNodes(position, remaining, ctx);
}

// A step that tries the rest of the program more than once gives every
// try the option bits the step was entered with: a failed try may have
// left others behind (an option setting is not undone when its path fails).
inline MatchOutcome retryAt(int32_t index, const uint8_t* position, int32_t remaining, MatchContext* ctx,
                            uint32_t options) {
    ctx->options = options;
    return continueAt(index, position, remaining, ctx);
}

// A repeat count as the steps use it: counts are never negative in a
// compiled program, and a negative one counts as 0.
inline int32_t repeatCount(int32_t stored) { return stored > 0 ? stored : 0; }

// A repeat's maximum as the steps use it: the open bound stands for as many
// as the text holds, however long it is, not for its stored value.
inline int32_t repeatMaximum(int32_t stored) { return stored >= kUnboundedRepeat ? INT32_MAX : repeatCount(stored); }

// The repeat node right behind index, when it lies inside the running program.
inline const RegexNode* repeatAt(const MatchContext* ctx, int32_t index) {
    if (index < 0 || index >= ctx->endIndex || !isRepeatKind(ctx->nodes[index].kind)) return nullptr;
    return &ctx->nodes[index];
}

// Index of the next NodeAlternate carrying `value` in [from, end), or -1.
inline int32_t nextAlternate(const MatchContext* ctx, int32_t from, int32_t end, int32_t value) {
    for (int32_t i = from; i < end; ++i)
        if (ctx->nodes[i].kind == NodeAlternate && ctx->nodes[i].value == value) return i;
    return -1;
}

inline bool isGroupNumber(int32_t g) { return g >= 1 && g < kMaxGroups; }
inline bool isCaptureSlot(int32_t slot) { return slot >= 1 && slot < kMaxGroups; }

// Index of the end node of the group opened at `open`, or -1 when the
// program does not hold a matching end node inside the running program.
// A compiled program links the group's ends, so only the running
// program's end needs checking.
inline int32_t groupEndOf(const MatchContext* ctx, int32_t open) {
    const RegexNode& node = ctx->nodes[open];
    const int32_t linked = linkedNodeIndex(node);
    if (linked > open) return linked < ctx->endIndex ? linked : -1;
    if (node.extent < 0 || node.extent >= ctx->endIndex - open - 1) return -1;
    const int32_t end = open + node.extent + 1;
    const RegexNode& endNode = ctx->nodes[end];
    return endNode.kind == NodeGroupEnd && endNode.value == node.value ? end : -1;
}

// --- Capture slots a body can change -------------------------------------------

struct SlotRange {
    int32_t first;
    int32_t last;  // inclusive; empty when first > last
};

// The slots of the capturing groups between open and end.
inline SlotRange capturesInside(const MatchContext* ctx, int32_t open, int32_t end) {
    SlotRange range{kMaxGroups, 0};
    for (int32_t i = open + 1; i < end; ++i) {
        const RegexNode& node = ctx->nodes[i];
        if (node.kind != NodeCapture || !isCaptureSlot(node.extra)) continue;
        if (node.extra < range.first) range.first = node.extra;
        if (node.extra > range.last) range.last = node.extra;
    }
    return range;
}

// Runs `run` and, unless it matched, puts the slots of `range` back as they
// were.  A body that matched and was then abandoned by the path after it
// must not leave its groups set.  The slots are kept a few at a time on the
// stack, one frame per few slots, each checked against the stack's floor.
template <class Run>
MatchOutcome restoreSlotsUnlessMatched(MatchContext* ctx, SlotRange range, Run& run) {
    constexpr int32_t kKept = 8;
    if (range.first > range.last) return run();
    if (stepRefused(ctx)) return Exhausted;
    CaptureSlot kept[kKept];
    const int32_t count = range.last - range.first + 1 < kKept ? range.last - range.first + 1 : kKept;
    std::memcpy(kept, &ctx->captures[range.first], sizeof(CaptureSlot) * count);
    const SlotRange rest{range.first + count, range.last};
    const MatchOutcome outcome = restoreSlotsUnlessMatched(ctx, rest, run);
    if (outcome != Matched) std::memcpy(&ctx->captures[range.first], kept, sizeof(CaptureSlot) * count);
    return outcome;
}

}  // namespace olk
