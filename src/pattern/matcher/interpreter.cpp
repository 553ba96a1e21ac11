// matchNodes: the dispatch of the interpreter, the single-element steps of
// the consuming kinds and the zero-width kinds that need no step of their own.
#include "pattern/matcher/interpreter.h"

#include <cstring>

#include "pattern/matcher/elements.h"

namespace olk {
namespace {

bool ignoresCase(const MatchContext* ctx) { return (ctx->options & kOptIgnoreCase) != 0; }

// A SubProgramScope lowers endIndex to the end node of a look-around or atomic body, so an end
// index short of nodeCount means such a body is running.
bool isTopLevel(const MatchContext* ctx) { return ctx->endIndex >= ctx->nodeCount; }

// The program (or the running alternative of it) is complete.
MatchOutcome programEnded(const uint8_t* position, MatchContext* ctx) {
    // bodyEnd is null for look-ahead and atomic bodies, which may therefore end at any position.
    if (!isTopLevel(ctx)) {
        // A look-behind body holds only when it ends where the look-behind stands.
        return ctx->bodyEnd != nullptr && position != ctx->bodyEnd ? NoMatch : Matched;
    }
    // An empty match that is not wanted counts as a failed path, so the callers backtrack and may
    // still find a longer one. This relies on the consuming steps having added their bytes to slot
    // 0 before they continue.
    return ctx->requireNonEmpty == 1 && wholeMatch(ctx).length == 0 ? NoMatch : Matched;
}

// Bytes the element at the position takes for a consuming node, or kNoElement.
[[gnu::always_inline]] inline int32_t singleElement(const RegexNode& node, const uint8_t* p, int32_t remaining, const MatchContext* ctx) {
    switch (node.kind) {
        case NodeChar:
            return CharElement{node.value, ignoresCase(ctx)}(p, remaining);
        case NodeAnyByte:
            return AnyByteElement{}(p, remaining);
        case NodeShorthand:
            return ShorthandElement{selectShorthandTest(node.value, ctx->options)}(p, remaining);
        case NodeCodePoint:
            return CodePointElement{&node, ignoresCase(ctx)}(p, remaining);
        case NodeCategory:
        case NodeCodeRange:
        case NodeRangeList:
            return PropertyElement{&node, ignoresCase(ctx)}(p, remaining);
        case NodeCluster:
            return ClusterElement{}(p, remaining);
        case NodeString: {
            // The extent is compared with remaining before the bytes are read, which keeps memcmp
            // inside the subject.
            if (node.data == nullptr || node.extent < 0 || node.extent > remaining) return kNoElement;
            if (!ignoresCase(ctx))
                return std::memcmp(p, node.data, static_cast<size_t>(node.extent)) == 0 ? node.extent : kNoElement;
            // Folded comparison is left to the back-reference element, with the literal's bytes
            // standing where captured text would.
            return BackRefElement{node.data, node.extent, true}(p, remaining);
        }
        default:
            return kNoElement;
    }
}

// Takes one element and runs the whole rest of the program from behind it, so a return other than
// Matched means that no continuation worked from there. keepGuardUnit is written only when
// exhaustion is passed on; the caller must initialise it to false.
MatchOutcome consumeOne(const uint8_t* position, int32_t remaining, MatchContext* ctx, bool* keepGuardUnit) {
    const int32_t index = ctx->nodeIndex;
    const RegexNode& node = ctx->nodes[index];
    if (remaining == 0) return NoMatch;
    const int32_t n = singleElement(node, position, remaining, ctx);
    if (n < 0) return NoMatch;
    // The length grows before the continuation because programEnded and the group steps read it
    // there. With a length of 3 and an element of 2 bytes the continuation sees 5; if it fails,
    // the subtraction below restores 3 for the caller's next try.
    wholeMatch(ctx).length += n;
    const MatchOutcome outcome = continueAt(index + 1, position + n, remaining - n, ctx);
    if (outcome == Matched) return Matched;
    wholeMatch(ctx).length -= n;
    // The flag makes leaveNodeLevel hold back this level's depth-guard unit, so a chain of
    // exhausted levels lowers the guard for good as it unwinds. For NodeShorthand and NodeAnyByte
    // the result becomes NoMatch instead and the unit is returned.
    if (outcome == Exhausted && passesExhaustionOn(node.kind)) {
        *keepGuardUnit = true;
        return Exhausted;
    }
    return NoMatch;
}

// The greedy any-byte loop runs inside matchNodes on a second budget unit.
MatchOutcome repeatAnyByteInPlace(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    BudgetUnits unit(ctx);
    return repeatAnyByteGreedy(position, remaining, ctx);
}

MatchOutcome repeatAtom(const uint8_t* position, int32_t remaining, MatchContext* ctx, uint32_t kind,
                        bool lazy) {
    switch (kind) {
        case NodeChar:
            return lazy ? repeatCharLazy(position, remaining, ctx) : repeatCharGreedy(position, remaining, ctx);
        case NodeAnyByte:
            return lazy ? repeatAnyByteLazy(position, remaining, ctx) : repeatAnyByteInPlace(position, remaining, ctx);
        case NodeShorthand:
            return lazy ? repeatShorthandLazy(position, remaining, ctx)
                        : repeatShorthandGreedy(position, remaining, ctx);
        case NodeCodePoint:
            return lazy ? repeatCodePointLazy(position, remaining, ctx)
                        : repeatCodePointGreedy(position, remaining, ctx);
        // These three kinds share the greedy code-point step but have a lazy step of their own.
        case NodeCategory:
        case NodeCodeRange:
        case NodeRangeList:
            return lazy ? repeatPropertyLazy(position, remaining, ctx)
                        : repeatCodePointGreedy(position, remaining, ctx);
        case NodeCluster:
            return lazy ? repeatClusterLazy(position, remaining, ctx) : repeatClusterGreedy(position, remaining, ctx);
        case NodeBackRef:
            return lazy ? repeatBackRefLazy(position, remaining, ctx) : repeatBackRefGreedy(position, remaining, ctx);
        // NodeString ends up here: it has no repeat step, so a string node directly followed by a
        // repeat node fails.
        default:
            return NoMatch;
    }
}

MatchOutcome matchAtom(const uint8_t* position, int32_t remaining, MatchContext* ctx, bool* keepGuardUnit) {
    const int32_t index = ctx->nodeIndex;
    const RegexNode& node = ctx->nodes[index];
    // The repeat node's value is its minimum. When that is 0 the repeat step runs even at the end
    // of the text, since it can take nothing and still continue.
    const RegexNode* repeat = repeatAt(ctx, index + 1);
    if (repeat != nullptr) {
        // A back-reference to an empty capture matches at the end too.
        if (remaining == 0 && repeat->value > 0 && node.kind != NodeBackRef) return NoMatch;
        return repeatAtom(position, remaining, ctx, node.kind, repeat->kind == NodeLazyRepeat);
    }
    // This goes around consumeOne, whose check for remaining 0 would reject a back-reference to an
    // empty capture at the end of the text.
    if (node.kind == NodeBackRef) return matchBackRef(position, remaining, ctx);
    return consumeOne(position, remaining, ctx, keepGuardUnit);
}

MatchOutcome matchClass(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    const RegexNode& header = ctx->nodes[ctx->nodeIndex];
    // The class occupies the header and the extent nodes after it, and all must lie in the running
    // program. A header at 4 with extent 3 covers nodes 5 to 7, so endIndex must be at least 8,
    // and a repeat node is looked for at 8.
    if (header.extent < 0 || header.extent >= ctx->endIndex - ctx->nodeIndex) return NoMatch;
    const RegexNode* repeat = repeatAt(ctx, ctx->nodeIndex + header.extent + 1);
    if (repeat == nullptr) return matchClassOnce(position, remaining, ctx);
    const int32_t minimum = repeatCount(repeat->value);
    const int32_t maximum = repeatMaximum(repeat->extent);
    if (repeat->kind == NodeLazyRepeat) return repeatClassLazy(position, remaining, ctx, minimum, maximum);
    return repeatClassGreedy(position, remaining, ctx, minimum, maximum);
}

MatchOutcome matchAtomicGroup(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    const int32_t end = groupEndOf(ctx, ctx->nodeIndex);
    if (end < 0) return NoMatch;
    const RegexNode* repeat = repeatAt(ctx, end + 1);
    // With 1 and 1, a body that consumed something makes matchAtomic call itself with 0 and 0;
    // that call runs no body and continues after the group.
    if (repeat == nullptr) return matchAtomic(position, remaining, ctx, 1, 1);
    const int32_t minimum = repeatCount(repeat->value);
    const int32_t maximum = repeatMaximum(repeat->extent);
    // matchAtomicLazy continues at end + 2 without looking for the repeat node, so it may be
    // called only once that node has been found.
    if (repeat->kind == NodeLazyRepeat) return matchAtomicLazy(position, remaining, ctx, minimum, maximum);
    return matchAtomic(position, remaining, ctx, minimum, maximum);
}

// Option settings and assertions consume nothing, so they advance nodeIndex and loop within the
// same level, costing no further step or budget. The other kinds return the outcome of their step,
// which runs the rest of the program itself.
MatchOutcome dispatch(const uint8_t* position, int32_t remaining, MatchContext* ctx, bool* keepGuardUnit) {
    for (;;) {
        const int32_t index = ctx->nodeIndex;
        // This comes before nodes[index] is read, as the index may be one past the program. In a
        // sub-program it also stops at the group's end node before that node is dispatched.
        if (index >= ctx->endIndex) return programEnded(position, ctx);
        if (remaining < 0) return NoMatch;
        const RegexNode& node = ctx->nodes[index];
        switch (node.kind) {
            case NodeSetOptions:
                // The stored value replaces the whole option word; no earlier bits are merged in.
                ctx->options = static_cast<uint32_t>(node.value);
                ctx->nodeIndex = index + 1;
                continue;
            case NodeAssert: {
                const RegexNode* repeat = repeatAt(ctx, index + 1);
                // A minimum of 0 allows the assertion to be left out, so its test cannot matter.
                // With the assertion at 6 and its repeat at 7, matching goes on at 8.
                if (repeat != nullptr && repeat->value == 0) {
                    ctx->nodeIndex = index + 2;
                    continue;
                }
                if (!testAssertion(position, remaining, ctx)) return NoMatch;
                ctx->nodeIndex = index + 1;
                continue;
            }
            case NodeAlternate:
                // A separator with value 0 divides the alternatives of the whole program, so
                // reaching it completes the match just as the last node would. Inside a
                // sub-program it is no valid step.
                if (node.value == 0) return isTopLevel(ctx) ? programEnded(position, ctx) : NoMatch;
                // runBody finds a body's separators by the value of its opening node. Reaching a
                // negative one completes the alternative, and programEnded still checks where a
                // look-behind must end.
                if (node.value < 0) return programEnded(position, ctx);
                return matchGroupSeparator(position, remaining, ctx);
            case NodeGroupEnd:
                // Ends of look-around and atomic groups are never a step.
                if (node.value <= 0) return NoMatch;
                return matchGroupEnd(position, remaining, ctx);
            case NodeChar:
            case NodeString:
            case NodeShorthand:
            case NodeAnyByte:
            case NodeCodePoint:
            case NodeCategory:
            case NodeCodeRange:
            case NodeRangeList:
            case NodeCluster:
            case NodeBackRef:
                return matchAtom(position, remaining, ctx, keepGuardUnit);
            case NodeClass:
                return matchClass(position, remaining, ctx);
            case NodeOptionGroup:
            case NodeConditional:
            case NodeCapture:
            case NodeGroup:
                return matchGroupStart(position, remaining, ctx);
            case NodeLookAhead:
            case NodeNegLookAhead:
                return matchLookAhead(position, remaining, ctx);
            case NodeLookBehind:
            case NodeNegLookBehind:
                return matchLookBehind(position, remaining, ctx);
            case NodeAtomic:
                return matchAtomicGroup(position, remaining, ctx);
            // Repeat nodes land here too, so a step that handles a repeated element must continue
            // behind its repeat node.
            default:
                return NoMatch;
        }
    }
}

}  // namespace

// Makes no check for remaining 0, which consumeOne does before its own call.
int32_t elementLength(const RegexNode& node, const uint8_t* p, int32_t remaining, const MatchContext* ctx) {
    return singleElement(node, p, remaining, ctx);
}

// The level was not entered, so no leaveNodeLevel follows and the guard unit taken here is not
// given back.
[[gnu::noinline, gnu::cold]] void refuseStepPastTheBound(MatchContext* ctx) {
    endSearch(ctx);
    --ctx->depthGuard;
}

MatchOutcome matchNodes(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    const MatchOutcome refused = enterNodeLevel(ctx);
    // A refused level must not reach leaveNodeLevel, which would return a budget unit that was
    // never taken.
    if (refused != Matched) return refused;
    bool keepGuardUnit = false;
    const MatchOutcome outcome = dispatch(position, remaining, ctx, &keepGuardUnit);
    leaveNodeLevel(ctx, keepGuardUnit);
    return outcome;
}

bool testAssertion(const uint8_t* position, int32_t remaining, const MatchContext* ctx) {
    const bool atStart = position == ctx->subjectStart;
    const bool atEnd = remaining == 0;
    const bool multiLine = (ctx->options & kOptMultiLine) != 0;
    // Testing atStart first keeps position[-1] from reading before the subject.
    const bool newlineBefore = !atStart && position[-1] == 0x0A;
    const bool finalNewline = remaining == 1 && position[0] == 0x0A;
    switch (ctx->nodes[ctx->nodeIndex].value) {
        case 'A':
        case 'G':
            return atStart;
        case 'b':
        case 'B': {
            const bool wordBefore = !atStart && isWordByte(position[-1]);
            const bool wordAt = !atEnd && isWordByte(position[0]);
            // A missing neighbour at either end counts as a non-word byte. In "ab cd" at offset 2
            // the sides are 'b' and a space, which differ, so 'b' holds and 'B' does not.
            return (wordBefore != wordAt) == (ctx->nodes[ctx->nodeIndex].value == 'b');
        }
        case 'Z':
            return atEnd || finalNewline;
        case 'z':
            return atEnd;
        case '^':
            // In multi-line mode a newline that ends the text opens no further line: in "a\n" the
            // test fails at offset 2, where remaining is 0.
            return multiLine ? atStart || (remaining > 0 && newlineBefore) : atStart;
        case '$':
            // In "a\n\n" multi-line mode holds at offsets 1, 2 and 3, the other mode only at 2 and
            // 3. Testing atEnd first keeps position[0] inside the text.
            return multiLine ? atEnd || position[0] == 0x0A : atEnd || finalNewline;
        // Ignores the multi-line option and, unlike '^', also holds at the very end of the text
        // after a newline.
        case kAssertLeadingWildcard:
            return atStart || newlineBefore;
        default:
            return false;
    }
}

}  // namespace olk
