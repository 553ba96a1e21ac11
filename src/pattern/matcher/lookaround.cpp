// Groups whose bodies run as sub-programs: look-ahead, look-behind and
// atomic groups.  A body runs with the end index lowered to its end node, so
// reaching that node ends the sub-program with Matched and nothing after
// the group can backtrack into it.
#include "pattern/matcher/elements.h"
#include "pattern/matcher/interpreter.h"

namespace olk {
namespace {

struct BodyResult {
    bool matched;
    MatchOutcome last;  // outcome of the last alternative tried
};

// Tries the body's alternatives in order until one matches.  On a match
// slot 0's length has grown by what the body consumed.
BodyResult runBody(const uint8_t* start, int32_t remaining, MatchContext* ctx, int32_t open, int32_t end,
                   const uint8_t* requiredEnd) {
    const int32_t lengthBefore = wholeMatch(ctx).length;
    const int32_t value = ctx->nodes[open].value;
    BodyResult result{false, NoMatch};
    {
        const SubProgramScope body(ctx, end, requiredEnd);
        int32_t first = open + 1;
        for (;;) {
            wholeMatch(ctx).length = lengthBefore;
            result.last = continueAt(first, start, remaining, ctx);
            if (result.last == Matched) {
                result.matched = true;
                break;
            }
            const int32_t separator = nextAlternate(ctx, first, end, value);
            if (separator < 0) break;
            ctx->options = alternativeOptions(ctx->nodes[separator]);
            first = separator + 1;
        }
    }
    if (!result.matched) wholeMatch(ctx).length = lengthBefore;
    return result;
}

// After a sub-program the options are those in force after the group,
// whatever the body's alternatives set.
void takeOptionsAfter(MatchContext* ctx, int32_t end) {
    ctx->options = static_cast<uint32_t>(ctx->nodes[end].extent);
}

// A positive look-around holds when its body matched, or when the last
// alternative ran out of budget; a negative one when its body did not match.
bool lookAroundHolds(const BodyResult& body, bool negative) {
    if (negative) return !body.matched;
    return body.matched || body.last == Exhausted;
}

// Where a look-behind of `length` characters starts, counting characters
// by UTF-8 sequences from the subject start.  Every byte that is not a
// continuation byte starts a character, so the count can begin at the
// nearest such byte that leaves enough characters before the position.
const uint8_t* lookBehindStart(const uint8_t* subjectStart, const uint8_t* position, const uint8_t* subjectEnd,
                               int32_t length) {
    const uint8_t* from = position;
    int32_t starts = 0;
    while (from > subjectStart && starts <= length) {
        --from;
        if (!utf::isContinuationByte(*from)) ++starts;
    }
    auto nextChar = [subjectEnd](const uint8_t* p) {
        return p + utf::sequenceLength(p, static_cast<int32_t>(subjectEnd - p));
    };
    int32_t count = 0;
    for (const uint8_t* p = from; p < position; p = nextChar(p)) ++count;
    if (count < length) return position - length;  // only when counting began at the subject start
    const uint8_t* start = from;
    for (int32_t i = 0; i < count - length; ++i) start = nextChar(start);
    return start;
}

// Runs the body of the look-around opened at `open` from bodyStart (a
// look-behind's body must end at requiredEnd) and, when the assertion
// holds, the rest of the program where the look-around stands.  Groups the
// body set are put back when that rest fails.
MatchOutcome lookAround(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t open, int32_t end,
                        const uint8_t* bodyStart, const uint8_t* requiredEnd) {
    const uint32_t kind = ctx->nodes[open].kind;
    const bool negative = kind == NodeNegLookAhead || kind == NodeNegLookBehind;
    const auto back = static_cast<int32_t>(position - bodyStart);
    auto step = [&] {
        const int32_t lengthBefore = wholeMatch(ctx).length;
        const BodyResult body = runBody(bodyStart, remaining + back, ctx, open, end, requiredEnd);
        wholeMatch(ctx).length = lengthBefore;
        takeOptionsAfter(ctx, end);
        if (!lookAroundHolds(body, negative)) return NoMatch;
        return continueAt(end + 1, position, remaining, ctx);
    };
    return restoreSlotsUnlessMatched(ctx, capturesInside(ctx, open, end), step);
}

struct AtomicStep {
    MatchOutcome outcome;
    bool continueWithout;  // the iteration is dropped; continue after the group without it
};

}  // namespace

MatchOutcome matchLookAhead(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    const int32_t open = ctx->nodeIndex;
    const int32_t end = groupEndOf(ctx, open);
    if (end < 0) return NoMatch;
    return lookAround(position, remaining, ctx, open, end, position, nullptr);
}

MatchOutcome matchLookBehind(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    const int32_t open = ctx->nodeIndex;
    const int32_t end = groupEndOf(ctx, open);
    if (end < 0) return NoMatch;
    const int32_t length = ctx->nodes[open].extra;
    if (length < 0 || position - ctx->subjectStart < length) {
        if (ctx->nodes[open].kind != NodeNegLookBehind) return NoMatch;
        return continueAt(end + 1, position, remaining, ctx);
    }
    const uint8_t* start = lookBehindStart(ctx->subjectStart, position, position + remaining, length);
    return lookAround(position, remaining, ctx, open, end, start, position);
}

MatchOutcome matchAtomic(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                         int32_t maximum) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    const int32_t open = ctx->nodeIndex;
    const int32_t end = groupEndOf(ctx, open);
    if (end < 0) return NoMatch;
    const RegexNode* repeat = repeatAt(ctx, end + 1);
    const int32_t after = end + 1 + (repeat != nullptr && repeat->kind == NodeGreedyRepeat ? 1 : 0);
    const int32_t lengthBefore = wholeMatch(ctx).length;

    AtomicStep result{NoMatch, false};
    auto iterate = [&] {
        BodyResult body{false, NoMatch};
        if (maximum >= 1) {
            body = runBody(position, remaining, ctx, open, end, nullptr);
            takeOptionsAfter(ctx, end);
        }
        if (!body.matched) {
            result.continueWithout = !(body.last == NoMatch && minimum >= 1);
            return NoMatch;
        }
        const int32_t consumed = wholeMatch(ctx).length - lengthBefore;
        if (consumed == 0) return continueAt(after, position, remaining, ctx);
        ctx->nodeIndex = open;
        const MatchOutcome more = matchAtomic(position + consumed, remaining - consumed, ctx, minimum - 1, maximum - 1);
        if (more == Matched || minimum - 1 >= 0) return more;
        result.continueWithout = true;
        return NoMatch;
    };
    result.outcome = restoreSlotsUnlessMatched(ctx, capturesInside(ctx, open, end), iterate);
    if (result.outcome == Matched) return Matched;
    wholeMatch(ctx).length = lengthBefore;
    if (!result.continueWithout) return result.outcome;
    takeOptionsAfter(ctx, end);  // not those a failed further iteration left
    return continueAt(after, position, remaining, ctx);
}

MatchOutcome matchAtomicLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                             int32_t maximum) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    const int32_t open = ctx->nodeIndex;
    const int32_t end = groupEndOf(ctx, open);
    if (end < 0) return NoMatch;
    const int32_t after = end + 2;
    const int32_t lengthBefore = wholeMatch(ctx).length;
    auto rounds = [&] {
        const uint8_t* p = position;
        int32_t left = remaining;
        for (;;) {
            if (minimum < 1) {
                const uint32_t options = ctx->options;
                if (continueAt(after, p, left, ctx) == Matched) return Matched;
                ctx->options = options;
            }
            if (maximum < 1) return NoMatch;
            const int32_t lengthAtRound = wholeMatch(ctx).length;
            const BodyResult body = runBody(p, left, ctx, open, end, nullptr);
            takeOptionsAfter(ctx, end);
            if (!body.matched) return NoMatch;
            const int32_t consumed = wholeMatch(ctx).length - lengthAtRound;
            if (consumed == 0) return continueAt(after, p, left, ctx);
            p += consumed;
            left -= consumed;
            --minimum;
            --maximum;
        }
    };
    const MatchOutcome outcome = restoreSlotsUnlessMatched(ctx, capturesInside(ctx, open, end), rounds);
    if (outcome != Matched) wholeMatch(ctx).length = lengthBefore;
    return outcome;
}

}  // namespace olk
