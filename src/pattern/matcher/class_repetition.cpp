// Repetition of a bracket class, greedy and lazy.
//
// The greedy class step is accounted as if it called itself once per
// matched character: the continuation after j characters runs with j + 1
// units of the budget taken, and a run longer than the budget allows is
// Exhausted before any continuation is tried.  It counts in a loop instead,
// so the real stack stays flat however long the run is.
#include "pattern/matcher/elements.h"
#include "pattern/matcher/interpreter.h"
#include "pattern/plan/class_bitmap.h"

namespace olk {
namespace {

bool holdsClusterItem(const MatchContext* ctx, int32_t header) {
    for (int32_t i = 1; i <= ctx->nodes[header].extent; ++i)
        if (ctx->nodes[header + i].kind == NodeCluster) return true;
    return false;
}

// Walks a run of class characters from its start to find the length of
// the one that ends at `end`; needed only when a cluster item makes the
// character lengths depend on the class.  Each character walked is a step.
int32_t lastClassCharByWalking(const uint8_t* runStart, const uint8_t* end, const uint8_t* subjectEnd,
                               MatchContext* ctx, int32_t header) {
    const uint8_t* p = runStart;
    int32_t length = 1;
    int64_t walked = 0;
    while (p < end) {
        testClassItems(p, static_cast<int32_t>(subjectEnd - p), ctx, header, &length);
        p += length;
        ++walked;
    }
    countSteps(ctx, walked);
    return length;
}

// The class's ASCII rows for the running options, or null.
const uint8_t* asciiRows(const MatchContext* ctx, int32_t header) {
    return classBitmapRows(ctx->nodes[header], ctx->captures, ctx->captureSlotCount, ctx->options);
}

// The class test of the character at p: one bit for a byte below 0x80 when
// the class has its bitmap, the item walk otherwise.
[[gnu::always_inline]] inline int32_t testClassAt(const uint8_t* p, int32_t left, const MatchContext* ctx,
                                                  int32_t header, const uint8_t* rows, int32_t* k) {
    if (rows != nullptr && p[0] < 0x80) {
        *k = 1;
        return rowsHold(rows, p[0]) ? kTestPass : kTestFail;
    }
    return testClassItems(p, left, ctx, header, k);
}

struct ClassRun {
    const uint8_t* start;
    const uint8_t* subjectEnd;
    int32_t header;
    bool singleBytes;    // every character taken so far was one byte
    bool clusterItems;
    const uint8_t* rows;  // the class's ASCII bitmap, or null

    int32_t lastLength(MatchContext* ctx, const uint8_t* end) const {
        if (singleBytes) return 1;
        if (clusterItems) return lastClassCharByWalking(start, end, subjectEnd, ctx, header);
        return previousCharLength(start, end, subjectEnd);
    }
};

// Continuation of the greedy class step after `count` characters; the
// budget stands as the nested calls would have left it.
MatchOutcome classContinuation(const uint8_t* p, int32_t remaining, MatchContext* ctx, int32_t index,
                               int32_t budget, int32_t count, uint32_t options) {
    ctx->recursionBudget = budget - (count * kUnitsPerClassCharacter + kUnitsPerHandlerStep);
    const MatchOutcome outcome = retryAt(index, p, remaining, ctx, options);
    ctx->recursionBudget = budget;
    ctx->options = options;  // the class is read again to give characters back
    return outcome;
}

// Where the greedy class step's forward count stops: `count` characters
// matched in `taken` bytes, and whether the call at that depth would run
// the continuation (or fail at once below the minimum).
struct ClassCount {
    int32_t count;
    int32_t taken;
    bool continueHere;
};

// Counts class characters forward as the nested calls would, one unit of
// `budget` per character; false when a call would find the budget gone.
// Each character tested is a step.
bool countForward(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                  int32_t maximum, int32_t budget, ClassRun* run, ClassCount* reached) {
    ClassCount c{0, 0, false};
    if (run->rows != nullptr) {
        // The loop below would take every byte of an ASCII run one at a
        // time for as long as the budget and the maximum allow; it goes on
        // from the run's end.
        int64_t limit = int64_t{budget} / kUnitsPerClassCharacter + 1;
        if (maximum < limit) limit = maximum;
        if (remaining < limit) limit = remaining;
        if (limit > 0) c.taken = c.count = asciiRunLength(position, static_cast<int32_t>(limit), run->rows);
    }
    for (;;) {
        if (budget - c.count * kUnitsPerClassCharacter < 0) return false;
        const int32_t left = remaining - c.taken;
        if (minimum - c.count >= 1 && left == 0) break;
        if (maximum - c.count < 1 || left == 0) {
            c.continueHere = true;
            break;
        }
        int32_t k = 1;
        if (testClassAt(position + c.taken, left, ctx, run->header, run->rows, &k) < 0) {
            c.continueHere = minimum - c.count <= 0;
            break;
        }
        if (k != 1) run->singleBytes = false;
        c.taken += k;
        ++c.count;
    }
    countSteps(ctx, c.count);
    *reached = c;
    return true;
}

}  // namespace

MatchOutcome repeatClassGreedy(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                               int32_t maximum) {
    if (stepRefused(ctx)) return Exhausted;
    const int32_t budget = ctx->recursionBudget;
    const int32_t header = ctx->nodeIndex;
    const int32_t afterItems = header + ctx->nodes[header].extent + 1;
    const bool greedyRepeat = afterItems < ctx->endIndex && ctx->nodes[afterItems].kind == NodeGreedyRepeat;
    const int32_t continuation = afterItems + (greedyRepeat ? 1 : 0);
    const int32_t lengthBefore = wholeMatch(ctx).length;
    const uint32_t options = ctx->options;
    const uint8_t* rows = asciiRows(ctx, header);
    // A class with a bitmap holds no cluster item.
    ClassRun run{position, position + remaining, header, true, rows == nullptr && holdsClusterItem(ctx, header), rows};

    ClassCount reached{};
    if (!countForward(position, remaining, ctx, minimum, maximum, budget, &run, &reached)) {
        endSearch(ctx);
        return Exhausted;
    }
    int32_t count = reached.count;
    int32_t taken = reached.taken;
    bool continueHere = reached.continueHere;

    // Back off, as the nested calls would return: the deepest one runs the
    // continuation if it may, each shallower one only above the minimum.
    for (;;) {
        if (continueHere) {
            wholeMatch(ctx).length = lengthBefore + taken;
            const MatchOutcome outcome =
                classContinuation(position + taken, remaining - taken, ctx, continuation, budget, count, options);
            if (outcome != NoMatch) {
                if (outcome == Exhausted) wholeMatch(ctx).length = lengthBefore;
                return outcome;
            }
        }
        if (count == 0) break;
        taken -= run.lastLength(ctx, position + taken);
        --count;
        if (minimum - count - 1 >= 0) break;
        continueHere = true;
    }
    wholeMatch(ctx).length = lengthBefore;
    return NoMatch;
}

// The greedy step with a minimum and maximum of 1, without the loops: it
// counts, holds and gives back exactly as that step does.
MatchOutcome matchClassOnce(const uint8_t* position, int32_t remaining, MatchContext* ctx) {
    const int32_t header = ctx->nodeIndex;
    const uint8_t* rows = asciiRows(ctx, header);
    if (rows == nullptr && holdsClusterItem(ctx, header)) return repeatClassGreedy(position, remaining, ctx, 1, 1);
    if (stepRefused(ctx)) return Exhausted;
    if (remaining == 0) return NoMatch;
    int32_t k = 1;
    if (testClassAt(position, remaining, ctx, header, rows, &k) < 0) return NoMatch;
    const int32_t budget = ctx->recursionBudget;
    if (budget - kUnitsPerClassCharacter < 0) {
        endSearch(ctx);
        return Exhausted;
    }
    countSteps(ctx, 1);
    const int32_t continuation = header + ctx->nodes[header].extent + 1;
    const int32_t lengthBefore = wholeMatch(ctx).length;
    wholeMatch(ctx).length = lengthBefore + k;
    const MatchOutcome outcome =
        classContinuation(position + k, remaining - k, ctx, continuation, budget, 1, ctx->options);
    if (outcome != Matched) wholeMatch(ctx).length = lengthBefore;
    return outcome;
}

MatchOutcome repeatClassLazy(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t minimum,
                             int32_t maximum) {
    if (stepRefused(ctx)) return Exhausted;
    BudgetUnits unit(ctx);
    const int32_t header = ctx->nodeIndex;
    const int32_t continuation = header + ctx->nodes[header].extent + 2;
    const int32_t lengthBefore = wholeMatch(ctx).length;
    const uint32_t options = ctx->options;
    const uint8_t* rows = asciiRows(ctx, header);
    const uint8_t* p = position;
    int32_t left = remaining;
    MatchOutcome outcome = NoMatch;
    for (;;) {
        // Each round tests the class and tries the rest with the options
        // the step began with, whatever a failed try left.
        ctx->options = options;
        if (left == 0) {
            if (minimum < 1) outcome = continueAt(continuation, p, 0, ctx);
            break;
        }
        if (minimum < 1 && continueAt(continuation, p, left, ctx) == Matched) return Matched;
        ctx->options = options;
        if (maximum < 1 || searchEnded(ctx)) break;
        countSteps(ctx, 1);
        int32_t k = 1;
        if (testClassAt(p, left, ctx, header, rows, &k) < 0) break;
        p += k;
        left -= k;
        wholeMatch(ctx).length += k;
        --minimum;
        --maximum;
    }
    if (outcome != Matched) wholeMatch(ctx).length = lengthBefore;
    return outcome;
}

}  // namespace olk
