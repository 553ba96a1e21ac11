// Groups that use the group table: plain, capturing, option and conditional
// groups with their repetition, and the back-reference.
//
// A group's frame carries its iteration state across the recursion: the
// start of a group fills it, every pass through the end node counts one
// iteration and starts the next, and an iteration the end node counted but
// whose path then failed is marked pending so the loop that started it can
// uncount it.
#include "pattern/matcher/alternative_run.h"
#include "pattern/matcher/elements.h"
#include "pattern/matcher/interpreter.h"


namespace olk {
namespace {

struct GroupShape {
    int32_t open;
    int32_t end;
    int32_t group;
    bool repeated;
    bool lazy;
    bool greedy;
    int32_t minimum;
    int32_t maximum;
};

bool shapeOf(const MatchContext* ctx, int32_t open, GroupShape* shape) {
    const RegexNode& node = ctx->nodes[open];
    const int32_t end = groupEndOf(ctx, open);
    if (end < 0 || !isGroupNumber(node.value)) return false;
    if (node.kind == NodeCapture && !isCaptureSlot(node.extra)) return false;
    const RegexNode* repeat = repeatAt(ctx, end + 1);
    shape->open = open;
    shape->end = end;
    shape->group = node.value;
    shape->repeated = repeat != nullptr;
    shape->lazy = repeat != nullptr && repeat->kind == NodeLazyRepeat;
    shape->greedy = repeat != nullptr && repeat->kind == NodeGreedyRepeat;
    shape->minimum = repeat != nullptr ? repeatCount(repeat->value) : 1;
    shape->maximum = repeat != nullptr ? repeatMaximum(repeat->extent) : 1;
    return true;
}

CaptureSlot* slotOf(MatchContext* ctx, int32_t open) {
    const RegexNode& node = ctx->nodes[open];
    return node.kind == NodeCapture ? &ctx->captures[node.extra] : nullptr;
}

bool isLazyGroup(const MatchContext* ctx, int32_t end) {
    const RegexNode* repeat = repeatAt(ctx, end + 1);
    return repeat != nullptr && repeat->kind == NodeLazyRepeat;
}

int32_t afterGroup(const MatchContext* ctx, int32_t end) { return end + 1 + (repeatAt(ctx, end + 1) != nullptr); }

int32_t afterGreedyRepeat(const MatchContext* ctx, int32_t end) {
    const RegexNode* repeat = repeatAt(ctx, end + 1);
    return end + 1 + (repeat != nullptr && repeat->kind == NodeGreedyRepeat);
}

// The alternative at it.alternative, as continueAt would run it, with slot
// 0's length at it.lengthOnEntry.  Only the iteration record is read after
// the continuation returns, so the recursive path keeps nothing else.
[[gnu::always_inline]] inline MatchOutcome runAlternative(MatchContext* ctx, const Iteration& it, bool atGroupStart) {
    // A group's start, not on the recursive path of its iterations, runs an
    // alternative that begins with neither kind of node without the calls.
    if (atGroupStart && !consumedInPlace(ctx, it.alternative) &&
        !closesGroupInPlace(ctx, it.alternative, it.remaining)) {
        GroupFrame& frame = frameOf(ctx, it.end);
        frame.active = 1;
        frame.pending = 0;
        return continueAt(it.alternative, it.position, it.remaining, ctx);
    }
    const RunEnd run = startAlternative(ctx, it);
    MatchOutcome outcome;
    switch (run.next) {
        case kRunEnded:
            return static_cast<MatchOutcome>(run.remaining);
        case kRunAtGroupEnd:
            outcome = matchGroupEnd(run.position, run.remaining, ctx);
            break;
        case kRunAtSeparator:
            outcome = matchGroupSeparator(run.position, run.remaining, ctx);
            break;
        default:
            outcome = continueAt(run.next, run.position, run.remaining, ctx);
            break;
    }
    return leaveRun(ctx, it, outcome);
}

// Leaves the group: the options after it are those of its end node.  A
// lazy group tries this before another iteration and needs its own options
// back when leaving failed.
[[gnu::noinline]] MatchOutcome leaveGroup(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t end,
                                          int32_t index, bool restoreOptions) {
    const uint32_t inside = ctx->options;
    ctx->options = optionsAfter(ctx->nodes[end]);
    const MatchOutcome outcome = closesGroupInPlace(ctx, index, remaining)
                                     ? continueInPlace(ctx, index, position, remaining)
                                     : continueAt(index, position, remaining, ctx);
    if (outcome != Matched && restoreOptions) ctx->options = inside;
    return outcome;
}

// Runs the look-around that forms a condition as a sub-program ending
// after its end node; whether it held.
bool conditionHolds(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t condition,
                    int32_t conditionEnd) {
    const SubProgramScope body(ctx, conditionEnd + 1, nullptr);
    return continueAt(condition, position, remaining, ctx) == Matched;
}

// The separator that ends the running alternative, or -1 after the last.
// An alternative after a separator the compiler chained ends where the
// chain says; the first, or any in an unchained program, is scanned for.
int32_t separatorAfter(const MatchContext* ctx, const Iteration& it, int32_t g) {
    const RegexNode& before = ctx->nodes[it.alternative - 1];
    const int32_t boundary = separatesAlternativesOf(before, g) ? nextAlternativeBoundary(before) : -1;
    if (boundary >= it.alternative && boundary <= it.end) {
        if (boundary == it.end) return -1;
        if (separatesAlternativesOf(ctx->nodes[boundary], g)) return boundary;
    }
    return nextAlternate(ctx, it.alternative, it.end, g);
}

// After a failed alternative: the frame forgets it (uncounting an
// iteration its end node had counted), and the next alternative, if any,
// starts with its separator's options.  Each starts with slot 0's length
// as the loop found it: inside a look-behind body that length is not the
// distance from the match start, and an atomic group around the group
// measures what it consumed by it.
OLK_OPAQUE bool nextAlternative(MatchContext* ctx, Iteration& it, bool onlyFirst) {
    const int32_t g = ctx->nodes[it.end].value;
    GroupFrame& frame = ctx->groups[g];
    frame.active = 0;
    const int32_t separator = onlyFirst ? -1 : separatorAfter(ctx, it, g);
    if (separator >= 0) ctx->options = alternativeOptions(ctx->nodes[separator]);
    if (frame.pending != 0) {
        frame.pending = 0;
        ++frame.minRemaining;
        ++frame.maxRemaining;
    }
    wholeMatch(ctx).length = it.lengthOnEntry;
    frame.iterationStartRemaining = it.remaining;
    if (separator < 0) return false;
    it.alternative = separator + 1;
    return true;
}

// Runs the alternatives from it.alternative on.
[[gnu::always_inline]] inline MatchOutcome runAlternatives(MatchContext* ctx, Iteration& it, bool onlyFirst,
                                                           bool atGroupStart) {
    it.lengthOnEntry = wholeMatch(ctx).length;
    for (;;) {
        const MatchOutcome outcome = runAlternative(ctx, it, atGroupStart);
        if (outcome != NoMatch) return outcome;
        if (!nextAlternative(ctx, it, onlyFirst)) return NoMatch;
    }
}

// One iteration of a conditional: the condition picks the one branch
// tried; a missing second branch is an empty one.
[[gnu::noinline]] MatchOutcome runConditional(const uint8_t* position, int32_t remaining, MatchContext* ctx,
                                              int32_t open, int32_t end) {
    const int32_t condition = open + 1;
    const RegexNode& node = ctx->nodes[condition];
    const bool byReference = node.kind == NodeBackRef;
    const bool byLookAround = isSubProgramKind(node.kind) && node.kind != NodeAtomic;
    if (!byReference && !byLookAround) return NoMatch;
    const int32_t conditionEnd = byReference ? condition : groupEndOf(ctx, condition);
    if (conditionEnd < 0 || conditionEnd >= end) return NoMatch;
    const int32_t branches = conditionEnd + 1;
    const int32_t g = ctx->nodes[open].value;
    auto decideAndRun = [&] {
        bool holds = false;
        if (byReference) {
            const int32_t slot = node.value;
            holds = slot >= 0 && slot < ctx->captureSlotCount && ctx->captures[slot].length != -1;
        } else {
            holds = conditionHolds(position, remaining, ctx, condition, conditionEnd);
        }
        Iteration it{position, remaining, end, branches, 0, 0, 0};
        if (!holds) {
            const int32_t separator = nextAlternate(ctx, branches, end, g);
            if (separator >= 0) ctx->options = alternativeOptions(ctx->nodes[separator]);
            it.alternative = separator < 0 ? end : separator + 1;
        }
        return runAlternatives(ctx, it, true, false);
    };
    // Groups the condition set must not outlive a branch that failed.
    const SlotRange conditionSlots = byReference ? SlotRange{1, 0} : capturesInside(ctx, condition, conditionEnd);
    return restoreSlotsUnlessMatched(ctx, conditionSlots, decideAndRun);
}

[[gnu::always_inline]] inline MatchOutcome runIteration(MatchContext* ctx, Iteration& it, int32_t open,
                                                        bool atGroupStart) {
    if (ctx->nodes[open].kind == NodeConditional)
        return runConditional(it.position, it.remaining, ctx, open, it.end);
    it.alternative = open + 1;
    return runAlternatives(ctx, it, false, atGroupStart);
}

// The group's own start: fills its frame, runs the iterations and leaves
// when enough have matched.
MatchOutcome startGroup(const uint8_t* position, int32_t remaining, MatchContext* ctx, const GroupShape& shape) {
    const RegexNode& node = ctx->nodes[shape.open];
    GroupFrame& frame = ctx->groups[shape.group];
    CaptureSlot* slot = slotOf(ctx, shape.open);
    if (node.kind == NodeOptionGroup) ctx->options = static_cast<uint32_t>(node.extra);

    const int32_t minimum = shape.minimum;
    const int32_t maximum = shape.maximum;
    if (shape.repeated && minimum == 0 && maximum == 0)
        return leaveGroup(position, remaining, ctx, shape.end, shape.end + 2, false);
    frame = GroupFrame{minimum, maximum, shape.open, remaining, 0, 0, 0, 0};
    CaptureSlot kept{};
    if (slot != nullptr) {
        frame.captureSlot = node.extra;
        kept = *slot;
        *slot = CaptureSlot{position, 0, 0};
    }

    if (shape.lazy && minimum < 1) {
        if (slot != nullptr) *slot = kept;
        if (leaveGroup(position, remaining, ctx, shape.end, shape.end + 2, true) == Matched) return Matched;
    }
    if (maximum > 0) {
        Iteration it{position, remaining, shape.end, 0, 0, 0, 0};
        const MatchOutcome outcome = runIteration(ctx, it, shape.open, true);
        if (outcome != NoMatch) return outcome;
    }
    if (slot != nullptr) *slot = kept;
    if (minimum > 0 || shape.lazy) return NoMatch;
    if (ctx->nodes[shape.end].extra == -1) frame.maxRemaining = 1;
    return leaveGroup(position, remaining, ctx, shape.end, afterGreedyRepeat(ctx, shape.end), false);
}

}  // namespace

// When an enclosing repetition starts this group again, the end nodes of
// the group's earlier run are still waiting on the return path and read
// the same frame; a start that fails gives it back to them as it was.
MatchOutcome matchGroupStart(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    GroupShape shape{};
    if (!shapeOf(ctx, ctx->nodeIndex, &shape)) return NoMatch;
    const GroupFrame earlier = ctx->groups[shape.group];
    const MatchOutcome outcome = startGroup(position, remaining, ctx, shape);
    if (outcome != Matched) ctx->groups[shape.group] = earlier;
    return outcome;
}

namespace {

// Whether the frame can describe an iteration of this search that ends at
// `position`.  An end node that a malformed program reaches without its
// group's start (a top-level separator inside the body) finds what another
// run left, and the slot it set would reach outside the text.
bool iterationLiesInText(const GroupFrame& frame, const uint8_t* position, int32_t remaining,
                         const MatchContext* ctx) {
    const int64_t iteration = int64_t{frame.iterationStartRemaining} - remaining;
    const int64_t length = frame.active != 0 ? iteration : frame.lastIterationLength + iteration;
    return length >= 0 && length <= position - ctx->subjectStart;
}

// Whether the end node at `end` closes the group whose frame it reads:
// the frame's opening node, started by this search, ends there.  The
// compiler's link says so at once.
bool isRunningGroupEnd(const MatchContext* ctx, const GroupFrame& frame, int32_t end) {
    if (frame.openIndex < 0 || frame.openIndex >= end) return false;
    const int32_t linked = linkedNodeIndex(ctx->nodes[end]);
    if (linked >= 0) return linked == frame.openIndex;
    GroupShape shape{};
    return shapeOf(ctx, frame.openIndex, &shape) && shape.end == end;
}

// Counts the iteration that ends at it.position, when the end node at
// it.end closes a group that runs, and sets a capturing group's slot to
// it; it.accumulated becomes the group's length since its iteration began.
// An iteration started by the group's own loop is counted once; one the
// end node meets again after backtracking extends the last.
OLK_OPAQUE bool countIteration(MatchContext* ctx, Iteration& it) {
    const int32_t g = ctx->nodes[it.end].value;
    if (!isGroupNumber(g)) return false;
    GroupFrame& frame = ctx->groups[g];
    if (!isRunningGroupEnd(ctx, frame, it.end)) return false;
    if (!iterationLiesInText(frame, it.position, it.remaining, ctx)) return false;
    const int32_t iteration = frame.iterationStartRemaining - it.remaining;
    int32_t accumulated = frame.lastIterationLength + iteration;
    frame.iterationStartRemaining = it.remaining;
    if (frame.active != 0) {
        frame.active = 0;
        --frame.minRemaining;
        --frame.maxRemaining;
        accumulated = iteration;
    }
    frame.lastIterationLength = accumulated;
    CaptureSlot* slot = slotOf(ctx, frame.openIndex);
    if (slot != nullptr) *slot = CaptureSlot{it.position - accumulated, accumulated, 0};
    it.accumulated = accumulated;
    return true;
}

// Whether the group is left without another iteration: this one was
// empty, or a greedy group has used its maximum.
bool endsRepetition(MatchContext* ctx, const Iteration& it) {
    return it.accumulated == 0 || (frameOf(ctx, it.end).maxRemaining < 1 && !isLazyGroup(ctx, it.end));
}

// No further iteration matched: the slot returns to the iteration just
// counted, and a greedy group that has enough leaves.
OLK_OPAQUE MatchOutcome leaveAfterLastIteration(MatchContext* ctx, const Iteration& it) {
    GroupFrame& frame = frameOf(ctx, it.end);
    CaptureSlot* slot = slotOf(ctx, frame.openIndex);
    if (slot != nullptr) *slot = CaptureSlot{it.position - it.accumulated, it.accumulated, 0};
    if (frame.minRemaining > 0 || isLazyGroup(ctx, it.end)) return NoMatch;
    if (ctx->nodes[it.end].extra == -1) frame.maxRemaining = 1;
    return leaveGroup(it.position, it.remaining, ctx, it.end, afterGroup(ctx, it.end), false) == Matched ? Matched
                                                                                                      : NoMatch;
}

enum class NextIteration { Left, Run, NoneLeft };

// Every iteration starts with the options written before the group: an
// option an earlier iteration set inside it applies only to what follows
// it in the pattern.  The end node holds the options in force at the
// group's "(".  A lazy group first tries to leave (Left when that matched);
// then another iteration runs unless the maximum is used up.
OLK_OPAQUE NextIteration prepareIteration(MatchContext* ctx, const Iteration& it) {
    const GroupFrame& frame = frameOf(ctx, it.end);
    const RegexNode& open = ctx->nodes[frame.openIndex];
    ctx->options = open.kind == NodeOptionGroup ? optionsInside(open) : optionsAfter(ctx->nodes[it.end]);
    if (frame.minRemaining <= 0 && isLazyGroup(ctx, it.end) &&
        leaveGroup(it.position, it.remaining, ctx, it.end, it.end + 2, true) == Matched)
        return NextIteration::Left;
    return frame.maxRemaining <= 0 ? NextIteration::NoneLeft : NextIteration::Run;
}

// After a counted iteration: a lazy group first tries to leave, then the
// group runs one more iteration, and a greedy one leaves once no further
// iteration matched.  Matched or NoMatch.
[[gnu::always_inline]] inline MatchOutcome iterateOrLeave(MatchContext* ctx, Iteration& it) {
    const NextIteration next = prepareIteration(ctx, it);
    if (next != NextIteration::Run) return next == NextIteration::Left ? Matched : NoMatch;
    const MatchOutcome outcome = runIteration(ctx, it, frameOf(ctx, it.end).openIndex, false);
    if (outcome != NoMatch) return outcome == Matched ? Matched : NoMatch;
    return leaveAfterLastIteration(ctx, it);
}

// Failed: the loop that started this iteration uncounts it.
OLK_OPAQUE void failIteration(MatchContext* ctx, const Iteration& it) {
    GroupFrame& frame = frameOf(ctx, it.end);
    frame.lastIterationLength = it.accumulated;
    frame.pending = 1;
    ctx->options = it.optionsOnEntry;
}

}  // namespace

MatchOutcome matchGroupEnd(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    Iteration it{position, remaining, ctx->nodeIndex, 0, 0, 0, ctx->options};
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    if (!countIteration(ctx, it)) return NoMatch;
    MatchOutcome outcome = NoMatch;
    if (endsRepetition(ctx, it)) {
        outcome = leaveGroup(it.position, it.remaining, ctx, it.end, afterGroup(ctx, it.end), false);
    } else if (ctx->recursionBudget + kUnitsPerHandlerStep == 0) {
        // No budget for another iteration: the search has run out of budget.
        endSearch(ctx);
    } else {
        BudgetUnits loopUnit(ctx, kUnitsPerGroupIteration);
        outcome = iterateOrLeave(ctx, it);
    }
    if (outcome == Matched) return Matched;
    failIteration(ctx, it);
    return NoMatch;
}

// A NodeAlternate of group g closes the group's running alternative.
MatchOutcome matchGroupSeparator(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    const int32_t g = ctx->nodes[ctx->nodeIndex].value;
    if (!isGroupNumber(g)) return NoMatch;
    const int32_t open = ctx->groups[g].openIndex;
    if (open < 0 || open >= ctx->nodeIndex || ctx->nodes[open].value != g) return NoMatch;
    if (!isGroupOpenKind(ctx->nodes[open].kind)) return NoMatch;
    const int32_t end = groupEndOf(ctx, open);
    if (end <= ctx->nodeIndex) return NoMatch;  // a separator lies inside its group
    ctx->nodeIndex = end;
    return matchGroupEnd(position, remaining, ctx);
}

MatchOutcome matchBackRef(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    const int32_t index = ctx->nodeIndex;
    const int32_t n = backRefElement(ctx, ctx->nodes[index].value)(position, remaining);
    if (n < 0) return NoMatch;
    wholeMatch(ctx).length += n;
    if (continueAt(index + 1, position + n, remaining - n, ctx) == Matched) return Matched;
    wholeMatch(ctx).length -= n;
    return NoMatch;
}

}  // namespace olk
