// Groups that use the group table: plain, capturing, option and conditional
// groups with their repetition, and the back-reference.
//
// A group's frame carries its iteration state across the recursion: the
// start of a group fills it, every pass through the end node counts one
// iteration and starts the next, and an iteration the end node counted but
// whose path then failed is marked pending so the loop that started it can
// uncount it.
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

CaptureSlot* slotOf(MatchContext* ctx, const GroupShape& shape) {
    const RegexNode& node = ctx->nodes[shape.open];
    return node.kind == NodeCapture ? &ctx->captures[node.extra] : nullptr;
}

// Leaves the group: the options after it are those of its end node.  A
// lazy group tries this before another iteration and needs its own options
// back when leaving failed.
MatchOutcome leaveGroup(const uint8_t* position, int32_t remaining, MatchContext* ctx, const GroupShape& shape,
                        int32_t index, bool restoreOptions) {
    const uint32_t inside = ctx->options;
    ctx->options = static_cast<uint32_t>(ctx->nodes[shape.end].extent);
    const MatchOutcome outcome = continueAt(index, position, remaining, ctx);
    if (outcome != Matched && restoreOptions) ctx->options = inside;
    return outcome;
}

int32_t afterGroup(const GroupShape& shape) { return shape.end + 1 + (shape.repeated ? 1 : 0); }
int32_t afterGreedyRepeat(const GroupShape& shape) { return shape.end + 1 + (shape.greedy ? 1 : 0); }

// Runs the look-around that forms a condition as a sub-program ending
// after its end node; whether it held.
bool conditionHolds(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t condition,
                    int32_t conditionEnd) {
    const SubProgramScope body(ctx, conditionEnd + 1, nullptr);
    return continueAt(condition, position, remaining, ctx) == Matched;
}

// Runs the alternatives from `first` on: each with the active flag set;
// a failed one is uncounted when its end node had counted it.  Each starts
// with slot 0's length as the loop found it: inside a look-behind body that
// length is not the distance from the match start, and an atomic group
// around the group measures what it consumed by it.
MatchOutcome runAlternatives(const uint8_t* position, int32_t remaining, MatchContext* ctx,
                             const GroupShape& shape, int32_t first, bool onlyFirst) {
    GroupFrame& frame = ctx->groups[shape.group];
    const int32_t lengthOnEntry = wholeMatch(ctx).length;
    int32_t start = first;
    for (;;) {
        frame.active = 1;
        frame.pending = 0;
        const MatchOutcome outcome = continueAt(start, position, remaining, ctx);
        if (outcome != NoMatch) return outcome;
        frame.active = 0;
        const int32_t separator = onlyFirst ? -1 : nextAlternate(ctx, start, shape.end, shape.group);
        if (separator >= 0) ctx->options = static_cast<uint32_t>(ctx->nodes[separator].extent);
        if (frame.pending != 0) {
            frame.pending = 0;
            ++frame.minRemaining;
            ++frame.maxRemaining;
        }
        wholeMatch(ctx).length = lengthOnEntry;
        frame.iterationStartRemaining = remaining;
        if (separator < 0) return NoMatch;
        start = separator + 1;
    }
}

// One iteration of a conditional: the condition picks the one branch
// tried; a missing second branch is an empty one.
MatchOutcome runConditional(const uint8_t* position, int32_t remaining, MatchContext* ctx,
                            const GroupShape& shape) {
    const int32_t condition = shape.open + 1;
    const RegexNode& node = ctx->nodes[condition];
    const bool byReference = node.kind == NodeBackRef;
    const bool byLookAround = isSubProgramKind(node.kind) && node.kind != NodeAtomic;
    if (!byReference && !byLookAround) return NoMatch;
    const int32_t conditionEnd = byReference ? condition : groupEndOf(ctx, condition);
    if (conditionEnd < 0 || conditionEnd >= shape.end) return NoMatch;
    const int32_t branches = conditionEnd + 1;
    auto decideAndRun = [&] {
        bool holds = false;
        if (byReference) {
            const int32_t slot = node.value;
            holds = slot >= 0 && slot < ctx->captureSlotCount && ctx->captures[slot].length != -1;
        } else {
            holds = conditionHolds(position, remaining, ctx, condition, conditionEnd);
        }
        if (holds) return runAlternatives(position, remaining, ctx, shape, branches, true);
        const int32_t separator = nextAlternate(ctx, branches, shape.end, shape.group);
        if (separator < 0) return runAlternatives(position, remaining, ctx, shape, shape.end, true);
        ctx->options = static_cast<uint32_t>(ctx->nodes[separator].extent);
        return runAlternatives(position, remaining, ctx, shape, separator + 1, true);
    };
    // Groups the condition set must not outlive a branch that failed.
    const SlotRange conditionSlots = byReference ? SlotRange{1, 0} : capturesInside(ctx, condition, conditionEnd);
    return restoreSlotsUnlessMatched(ctx, conditionSlots, decideAndRun);
}

MatchOutcome runIteration(const uint8_t* position, int32_t remaining, MatchContext* ctx,
                          const GroupShape& shape) {
    if (ctx->nodes[shape.open].kind == NodeConditional) return runConditional(position, remaining, ctx, shape);
    return runAlternatives(position, remaining, ctx, shape, shape.open + 1, false);
}

// The group's own start: fills its frame, runs the iterations and leaves
// when enough have matched.
MatchOutcome startGroup(const uint8_t* position, int32_t remaining, MatchContext* ctx, const GroupShape& shape) {
    const RegexNode& node = ctx->nodes[shape.open];
    GroupFrame& frame = ctx->groups[shape.group];
    CaptureSlot* slot = slotOf(ctx, shape);
    if (node.kind == NodeOptionGroup) ctx->options = static_cast<uint32_t>(node.extra);

    const int32_t minimum = shape.minimum;
    const int32_t maximum = shape.maximum;
    if (shape.repeated && minimum == 0 && maximum == 0)
        return leaveGroup(position, remaining, ctx, shape, shape.end + 2, false);
    frame = GroupFrame{minimum, maximum, shape.open, remaining, 0, 0, 0, 0};
    CaptureSlot kept{};
    if (slot != nullptr) {
        frame.captureSlot = node.extra;
        kept = *slot;
        *slot = CaptureSlot{position, 0, 0};
    }

    if (shape.lazy && minimum < 1) {
        if (slot != nullptr) *slot = kept;
        if (leaveGroup(position, remaining, ctx, shape, shape.end + 2, true) == Matched) return Matched;
    }
    if (maximum > 0) {
        const MatchOutcome outcome = runIteration(position, remaining, ctx, shape);
        if (outcome != NoMatch) return outcome;
    }
    if (slot != nullptr) *slot = kept;
    if (minimum > 0 || shape.lazy) return NoMatch;
    if (ctx->nodes[shape.end].extra == -1) frame.maxRemaining = 1;
    return leaveGroup(position, remaining, ctx, shape, afterGreedyRepeat(shape), false);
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

// Counts the iteration that ends at `position` and sets a capturing
// group's slot to it; returns the group's length since its iteration
// began.  An iteration started by the group's own loop is counted once;
// one the end node meets again after backtracking extends the last.
int32_t countIteration(GroupFrame& frame, const uint8_t* position, int32_t remaining, CaptureSlot* slot) {
    const int32_t iteration = frame.iterationStartRemaining - remaining;
    int32_t accumulated = frame.lastIterationLength + iteration;
    frame.iterationStartRemaining = remaining;
    if (frame.active != 0) {
        frame.active = 0;
        --frame.minRemaining;
        --frame.maxRemaining;
        accumulated = iteration;
    }
    frame.lastIterationLength = accumulated;
    if (slot != nullptr) *slot = CaptureSlot{position - accumulated, accumulated, 0};
    return accumulated;
}

// After a counted iteration: a lazy group first tries to leave, then the
// group runs one more iteration, and a greedy one leaves once no further
// iteration matched.  Matched or NoMatch.
MatchOutcome iterateOrLeave(const uint8_t* position, int32_t remaining, MatchContext* ctx, const GroupShape& shape,
                            CaptureSlot* slot) {
    GroupFrame& frame = ctx->groups[shape.group];
    const RegexNode& open = ctx->nodes[shape.open];
    // Every iteration starts with the options written before the group:
    // an option an earlier iteration set inside it applies only to what
    // follows it in the pattern.  The end node holds the options in force
    // at the group's "(".
    const int32_t optionsAtStart = open.kind == NodeOptionGroup ? open.extra : ctx->nodes[shape.end].extent;
    ctx->options = static_cast<uint32_t>(optionsAtStart);
    CaptureSlot kept{};
    if (slot != nullptr) kept = *slot;
    if (frame.minRemaining <= 0 && shape.lazy) {
        if (leaveGroup(position, remaining, ctx, shape, shape.end + 2, true) == Matched) return Matched;
    }
    if (frame.maxRemaining <= 0) return NoMatch;
    const MatchOutcome outcome = runIteration(position, remaining, ctx, shape);
    if (outcome != NoMatch) return outcome == Matched ? Matched : NoMatch;
    if (slot != nullptr) *slot = kept;
    if (frame.minRemaining > 0 || shape.lazy) return NoMatch;
    if (ctx->nodes[shape.end].extra == -1) frame.maxRemaining = 1;
    return leaveGroup(position, remaining, ctx, shape, afterGroup(shape), false) == Matched ? Matched : NoMatch;
}

}  // namespace

MatchOutcome matchGroupEnd(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    if (stepRefused(ctx)) return Exhausted;
    const int32_t budgetOnEntry = ctx->recursionBudget;
    BudgetUnits unit(ctx);
    const int32_t end = ctx->nodeIndex;
    const int32_t g = ctx->nodes[end].value;
    if (!isGroupNumber(g)) return NoMatch;
    GroupFrame& frame = ctx->groups[g];
    GroupShape shape{};
    if (frame.openIndex < 0 || frame.openIndex >= end || !shapeOf(ctx, frame.openIndex, &shape) || shape.end != end)
        return NoMatch;
    if (!iterationLiesInText(frame, position, remaining, ctx)) return NoMatch;
    const uint32_t optionsOnEntry = ctx->options;
    const int32_t accumulated = countIteration(frame, position, remaining, slotOf(ctx, shape));

    MatchOutcome outcome = NoMatch;
    if (accumulated == 0 || (frame.maxRemaining < 1 && !shape.lazy)) {
        outcome = leaveGroup(position, remaining, ctx, shape, afterGroup(shape), false);
    } else if (budgetOnEntry == 0) {
        // No budget for another iteration: the search has run out of budget.
        endSearch(ctx);
    } else {
        BudgetUnits loopUnit(ctx, kUnitsPerGroupIteration);
        outcome = iterateOrLeave(position, remaining, ctx, shape, slotOf(ctx, shape));
    }
    if (outcome == Matched) return Matched;
    // Failed: the loop that started this iteration uncounts it.
    frame.lastIterationLength = accumulated;
    frame.pending = 1;
    ctx->options = optionsOnEntry;
    return NoMatch;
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
