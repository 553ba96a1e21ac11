// Repetition of single atoms and classes.  A repetition counts its elements
// in a loop and tries the rest of the program at each count, so the stack
// does not grow with the number of elements.
#include "pattern/matcher/elements.h"
#include "pattern/matcher/interpreter.h"

namespace olk {
namespace {

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

bool ignoresCase(const MatchContext* ctx) { return (ctx->options & kOptIgnoreCase) != 0; }

struct Repetition {
    int32_t atom;          // index of the repeated atom
    int32_t continuation;  // first node after the repeat node
    int32_t minimum;
    int32_t maximum;
};

Repetition repetitionAt(const MatchContext* ctx) {
    const int32_t atom = ctx->nodeIndex;
    const RegexNode& repeat = ctx->nodes[atom + 1];
    return Repetition{atom, atom + 2, repeatCount(repeat.value), repeatMaximum(repeat.extent)};
}

// Elements of one fixed length never need a walk to be given back.
struct FixedLength {
    int32_t length;
    int32_t operator()(const uint8_t*, const uint8_t*) const { return length; }
};

struct LastCharLength {
    const uint8_t* subjectEnd;
    int32_t operator()(const uint8_t* runStart, const uint8_t* end) const {
        return previousCharLength(runStart, end, subjectEnd);
    }
};

struct LastClusterLength {
    const uint8_t* subjectEnd;
    int32_t operator()(const uint8_t* runStart, const uint8_t* end) const {
        return previousClusterLength(runStart, end, subjectEnd);
    }
};

// Matches `count` elements from p; the bytes they take, or kNoElement.
// An element that takes no bytes (a back-reference to an empty capture)
// would be tried again at the same place with the same result, so the rest
// of the count matches at once, however large it is.  Each element tested
// is a step.
template <class Element>
int32_t takeElements(const uint8_t* p, int32_t remaining, int32_t count, const Element& element,
                     MatchContext* ctx) {
    int32_t taken = 0;
    int32_t tested = 0;
    while (tested < count) {
        const int32_t n = element(p + taken, remaining - taken);
        ++tested;
        if (n < 0) {
            taken = kNoElement;
            break;
        }
        if (n == 0) break;
        taken += n;
    }
    countSteps(ctx, tested);
    return taken;
}

// Greedy order: take the minimum, extend as far as elements match, then
// try the continuation at every count from the largest down.  Once the
// search has ended, no further count is tried.
template <class Element, class LastLength>
MatchOutcome greedyRun(const uint8_t* p, int32_t remaining, MatchContext* ctx, const Repetition& rep,
                       int64_t minimumBytes, const Element& element, const LastLength& lastLength) {
    if (remaining < minimumBytes) return NoMatch;
    int32_t taken = takeElements(p, remaining, rep.minimum, element, ctx);
    if (taken < 0) return NoMatch;
    int32_t count = rep.minimum;
    const int32_t cap = smaller(rep.maximum, remaining);
    if constexpr (requires { element.run(p, 0); }) {
        // One-byte elements: the loop below would take the whole run.
        if (count < cap && taken < remaining) {
            const int32_t run = element.run(p + taken, smaller(cap - count, remaining - taken));
            taken += run;
            count += run;
        }
    }
    while (count < cap && taken < remaining) {
        const int32_t n = element(p + taken, remaining - taken);
        if (n <= 0) break;  // an empty element only repeats the same try
        taken += n;
        ++count;
    }
    countSteps(ctx, count - rep.minimum + 1);
    const int32_t lengthBefore = wholeMatch(ctx).length;
    const uint32_t options = ctx->options;
    for (;;) {
        wholeMatch(ctx).length = lengthBefore + taken;
        if (retryAt(rep.continuation, p + taken, remaining - taken, ctx, options) == Matched) return Matched;
        if (count <= rep.minimum || searchEnded(ctx)) break;
        taken -= lastLength(p, p + taken);
        --count;
    }
    wholeMatch(ctx).length = lengthBefore;
    return NoMatch;
}

// The byte that must stand where the continuation at index starts: a
// NodeChar that is not optional (a repeat of minimum 0 behind it lets the
// continuation start with anything).  -1 when there is no such byte.
int32_t mandatoryNextByte(const MatchContext* ctx, int32_t index) {
    if (index >= ctx->endIndex || ctx->nodes[index].kind != NodeChar) return -1;
    const int32_t after = index + 1;
    if (after < ctx->endIndex && isRepeatKind(ctx->nodes[after].kind) && ctx->nodes[after].value <= 0) return -1;
    return ctx->nodes[index].value;
}

// Lazy order: take the minimum, then try the continuation before every
// further element.  With a literal byte that must follow the repeat (and
// case sensitive at the start), counts where that byte cannot follow are
// skipped.
template <class Element>
MatchOutcome lazyRun(const uint8_t* p, int32_t remaining, MatchContext* ctx, const Repetition& rep,
                     int64_t minimumBytes, const Element& element, bool literalFilter) {
    if (remaining < minimumBytes) return NoMatch;
    int32_t taken = takeElements(p, remaining, rep.minimum, element, ctx);
    if (taken < 0) return NoMatch;
    const int32_t next = literalFilter && !ignoresCase(ctx) ? mandatoryNextByte(ctx, rep.continuation) : -1;
    int32_t count = rep.minimum;
    const int32_t cap = smaller(rep.maximum, remaining);
    const int32_t lengthBefore = wholeMatch(ctx).length;
    const uint32_t options = ctx->options;
    for (;;) {
        const bool worthTrying = next < 0 || (taken < remaining && p[taken] == next);
        wholeMatch(ctx).length = lengthBefore + taken;
        if (worthTrying && retryAt(rep.continuation, p + taken, remaining - taken, ctx, options) == Matched)
            return Matched;
        if (count >= cap || searchEnded(ctx)) break;
        countSteps(ctx, 1);
        const int32_t n = element(p + taken, remaining - taken);
        if (n <= 0) break;  // an empty element only repeats the same try
        taken += n;
        ++count;
    }
    wholeMatch(ctx).length = lengthBefore;
    return NoMatch;
}

// Every repetition step holds one budget unit while it loops.
template <class Run>
MatchOutcome asStep(MatchContext* ctx, const Run& run) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    return run();
}

constexpr bool kFiltered = true;
constexpr bool kUnfiltered = false;

}  // namespace

MatchOutcome repeatCharGreedy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const CharElement element{ctx->nodes[rep.atom].value, ignoresCase(ctx)};
        return greedyRun(p, remaining, ctx, rep, rep.minimum, element, FixedLength{1});
    });
}

MatchOutcome repeatCharLazy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const CharElement element{ctx->nodes[rep.atom].value, ignoresCase(ctx)};
        return lazyRun(p, remaining, ctx, rep, rep.minimum, element, kFiltered);
    });
}

// Runs inside matchNodes, which holds the second unit of the loop.
MatchOutcome repeatAnyByteGreedy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    const Repetition rep = repetitionAt(ctx);
    if (remaining < rep.minimum) return NoMatch;
    const int32_t lengthBefore = wholeMatch(ctx).length;
    const uint32_t options = ctx->options;
    for (int32_t count = smaller(rep.maximum, remaining); count >= rep.minimum; --count) {
        wholeMatch(ctx).length = lengthBefore + count;
        if (retryAt(rep.continuation, p + count, remaining - count, ctx, options) == Matched) return Matched;
        if (searchEnded(ctx)) break;
    }
    wholeMatch(ctx).length = lengthBefore;
    return NoMatch;
}

MatchOutcome repeatAnyByteLazy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        return lazyRun(p, remaining, ctx, rep, rep.minimum, AnyByteElement{}, kFiltered);
    });
}

MatchOutcome repeatShorthandGreedy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const int32_t shorthand = ctx->nodes[rep.atom].value;
        if (const uint8_t* rows = asciiShorthandRows(shorthand))
            return greedyRun(p, remaining, ctx, rep, rep.minimum, AsciiSetElement{rows}, FixedLength{1});
        const ShorthandElement element{selectShorthandTest(shorthand, ctx->options)};
        return greedyRun(p, remaining, ctx, rep, rep.minimum, element, LastCharLength{p + remaining});
    });
}

MatchOutcome repeatShorthandLazy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const ShorthandElement element{selectShorthandTest(ctx->nodes[rep.atom].value, ctx->options)};
        return lazyRun(p, remaining, ctx, rep, rep.minimum, element, kFiltered);
    });
}

// Also the greedy step of the category and range atoms.
MatchOutcome repeatCodePointGreedy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const RegexNode* atom = &ctx->nodes[rep.atom];
        const LastCharLength lastLength{p + remaining};
        if (atom->kind == NodeCodePoint)
            return greedyRun(p, remaining, ctx, rep, rep.minimum, CodePointElement{atom, ignoresCase(ctx)}, lastLength);
        return greedyRun(p, remaining, ctx, rep, rep.minimum, PropertyElement{atom, ignoresCase(ctx)}, lastLength);
    });
}

MatchOutcome repeatCodePointLazy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const CodePointElement element{&ctx->nodes[rep.atom], ignoresCase(ctx)};
        return lazyRun(p, remaining, ctx, rep, rep.minimum, element, kFiltered);
    });
}

MatchOutcome repeatPropertyLazy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const PropertyElement element{&ctx->nodes[rep.atom], ignoresCase(ctx)};
        return lazyRun(p, remaining, ctx, rep, rep.minimum, element, kUnfiltered);
    });
}

MatchOutcome repeatClusterGreedy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        return greedyRun(p, remaining, ctx, rep, rep.minimum, ClusterElement{}, LastClusterLength{p + remaining});
    });
}

MatchOutcome repeatClusterLazy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        return lazyRun(p, remaining, ctx, rep, rep.minimum, ClusterElement{}, kUnfiltered);
    });
}

MatchOutcome repeatBackRefGreedy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const BackRefElement element = backRefElement(ctx, ctx->nodes[rep.atom].value);
        const int64_t minimumBytes = static_cast<int64_t>(rep.minimum) * element.length;
        return greedyRun(p, remaining, ctx, rep, minimumBytes, element, FixedLength{element.length});
    });
}

MatchOutcome repeatBackRefLazy(const uint8_t* p, int32_t remaining, MatchContext* ctx) {
    return asStep(ctx, [&] {
        const Repetition rep = repetitionAt(ctx);
        const BackRefElement element = backRefElement(ctx, ctx->nodes[rep.atom].value);
        const int64_t minimumBytes = static_cast<int64_t>(rep.minimum) * element.length;
        return lazyRun(p, remaining, ctx, rep, minimumBytes, element, kFiltered);
    });
}

}  // namespace olk
