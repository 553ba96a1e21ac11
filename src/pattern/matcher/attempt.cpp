// The match-attempt loop: start positions in order and, at each, the
// top-level alternatives in order.
#include "pattern/matcher/char_tests.h"
#include "pattern/matcher/interpreter.h"
#include "pattern/matcher/budget.h"

namespace olk {
namespace {

int32_t larger(int32_t a, int32_t b) { return a > b ? a : b; }

void startPosition(MatchContext* ctx) {
    ctx->nodeIndex = 0;
    ctx->options = ctx->initialOptions;
    for (int32_t slot = 1; slot < ctx->captureSlotCount; ++slot) ctx->captures[slot] = CaptureSlot{nullptr, -1, 0};
}

// Index of the first top-level separator at or after `from`, or -1.  Past
// the last one (found once per search) there is none to look for.
int32_t nextTopLevelAlternative(MatchContext* ctx, int32_t from) {
    if (ctx->lastSeparator == kSeparatorUnknown) {
        ctx->lastSeparator = -1;
        for (int32_t i = ctx->nodeCount - 1; i >= 0; --i) {
            if (isTopLevelSeparator(ctx->nodes[i])) {
                ctx->lastSeparator = i;
                break;
            }
        }
    }
    if (from > ctx->lastSeparator) return -1;
    return nextAlternate(ctx, larger(from, 0), ctx->nodeCount, 0);
}

MatchOutcome alternativesAt(const uint8_t* position, int32_t remaining, MatchContext* ctx,
                            int32_t firstSeparator) {
    startPosition(ctx);
    int32_t alternativeStart = 0;
    for (;;) {
        wholeMatch(ctx) = CaptureSlot{position, 0, 0};
        const MatchOutcome outcome = matchNodes(position, remaining, ctx);
        if (outcome != NoMatch) return outcome;
        const int32_t from = larger(larger(ctx->nodeIndex, firstSeparator), alternativeStart);
        const int32_t separator = nextTopLevelAlternative(ctx, from);
        if (separator < 0) return NoMatch;
        ctx->options = static_cast<uint32_t>(ctx->nodes[separator].extent);
        ctx->nodeIndex = separator + 1;
        alternativeStart = separator + 1;
    }
}

// One attempt: the alternatives at one start position, on the attempt's
// own free steps.  A match begins a new segment of the work account.
MatchOutcome attemptAt(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t firstSeparator) {
    beginAttemptWork(ctx, position + remaining);
    const MatchOutcome outcome = alternativesAt(position, remaining, ctx, firstSeparator);
    endAttemptWork(ctx);
    if (outcome == Matched) beginWorkSegment(ctx, wholeMatch(ctx).start);
    return outcome;
}

// The step to the next start position: a whole UTF-8 sequence when asked.
int32_t stepAt(const uint8_t* position, int32_t remaining, bool bySequence) {
    if (!bySequence || remaining < 1) return 1;
    return utf::sequenceLength(position, remaining);
}

}  // namespace

MatchOutcome matchAttempt(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t startMode,
                          int32_t firstSeparator) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    const bool utf8 = ctx->textFormat == kTextFormatUtf8;
    for (;;) {
        const MatchOutcome outcome = attemptAt(position, remaining, ctx, firstSeparator);
        if (outcome != NoMatch) return outcome;
        // A search whose status is decided tries no further position.
        if (startMode == kStartAtFirstOnly || searchEnded(ctx)) return NoMatch;
        int32_t step = stepAt(position, remaining, utf8);
        if (remaining - step < 0) return NoMatch;
        if (startMode == kStartAtLineStarts) {
            // Stop after a newline; every further step is a whole sequence.
            while (position[0] != 0x0A) {
                position += step;
                remaining -= step;
                step = stepAt(position, remaining, true);
                if (remaining - step < 0) return NoMatch;
            }
        }
        position += step;
        remaining -= step;
    }
}

}  // namespace olk
