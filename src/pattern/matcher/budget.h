// The budget of a search: what bounds the matcher's work, what every step
// charges to it, and how running out of it is carried to the search.
//
// The recursion budget bounds the depth of one path.  A search starts with
// recursionBudgetFor(match limit) units; every step holds the units named
// below while it runs and gives them back when it returns, so the budget
// left is what the path may still nest.  A step that finds it negative, or
// the stack at its floor, returns Exhausted and ends the search.  The depth
// guard, one unit per matchNodes call, keeps a lasting count of how often
// the budget ran out.
//
// The work bound limits the steps of a whole search:
//
//   a step is one entry into matchNodes, plus one round of a matcher loop
//   that tests an element without trying the rest of the program (the
//   forward count of a repetition, a lazy round the next-literal filter
//   passes over, the walk that finds a class character to give back).
//   Rounds that try the rest of the program (back-off, alternatives, group
//   iterations) are counted by the matchNodes entry they make.
//
// Each attempt (one start position of the attempt loop, or one attempt the
// filtered search makes) takes its first kFreeStepsPerAttempt steps free;
// only steps beyond those are charged to the search's account.  Once the
// account passes
//
//   kStepsPerLimitUnit x match limit + kStepsPerCoveredByte x covered bytes,
//
// covered bytes being the text from where the search or the previous match
// began to the end of the working text, the step refused ends the search
// as a run-out budget does: the attempt is Exhausted and the search reports
// the match-limit status.  Every search thus ends after work bounded by the
// limit and the length of its text, however the pattern backtracks.
#pragma once

#include <cstdint>

#include "pattern/matcher/match_context.h"

namespace olk {

// --- The recursion budget -----------------------------------------------------

inline constexpr int32_t recursionBudgetFor(int32_t matchLimit) { return matchLimit / 4; }

// Units each step holds while it runs.  The search plan's bounds on what a
// skipped start position may hold (plan/skip_bounds.h) are made of these.
// - matchNodes, for every node it dispatches;
inline constexpr int32_t kUnitsPerNodeStep = 1;
// - a step matchNodes hands a construct to (a group's start or end, a
//   look-around, an atomic group, a repetition, a back-reference), and the
//   attempt loop for all its start positions;
inline constexpr int32_t kUnitsPerHandlerStep = 1;
// - a group's end while it runs a further iteration, besides its own;
inline constexpr int32_t kUnitsPerGroupIteration = 1;
// - the greedy class step, per character it has counted: it holds what the
//   nested calls of one step per character would.
inline constexpr int32_t kUnitsPerClassCharacter = 1;

// Holds units of the recursion budget for the lifetime of a step.
class BudgetUnits {
public:
    explicit BudgetUnits(MatchContext* ctx, int32_t units = kUnitsPerHandlerStep) : ctx_(ctx), units_(units) {
        ctx_->recursionBudget -= units_;
    }
    ~BudgetUnits() { ctx_->recursionBudget += units_; }
    BudgetUnits(const BudgetUnits&) = delete;
    BudgetUnits& operator=(const BudgetUnits&) = delete;

private:
    MatchContext* ctx_;
    int32_t units_;
};

// The slow half of stepRefused: settles the stack floor the first time
// the provisional one is reached, and otherwise ends the search.
bool refuseStep(MatchContext* ctx, uintptr_t stackAddress);

// Every step starts here.  A negative budget or a stack that has reached
// its floor ends the path as Exhausted, and the search learns of it.  (The
// work bound is checked where steps are counted: matchNodes refuses every
// step past it, and the other steps are reached only through matchNodes.)
[[gnu::always_inline]] inline bool stepRefused(MatchContext* ctx) {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (ctx->recursionBudget >= 0 && here >= ctx->stackLimit) return false;
    return refuseStep(ctx, here);
}

// Sets the budget of a search with this match limit: the recursion budget,
// the depth guard, a provisional stack floor below stackEntry (the frame of
// the search, where its use of the stack begins) and an empty work account.
void beginBudget(MatchContext* ctx, int32_t matchLimit, uintptr_t stackEntry);

// --- The work bound -------------------------------------------------------------

// A start position the search's start filter skips must be one whose
// attempt fails within these steps, so skipping it costs the account
// nothing either way and the filtered search stays exact.  Large enough
// for a failing attempt to count and give back a few thousand elements;
// small enough that a text of n bytes never spends more than about
// 4096 x n steps in attempts that stay below the charge.
inline constexpr int64_t kFreeStepsPerAttempt = 4096;

// The account's bound, a x limit + b x covered bytes.  With the default
// limit, a x limit is 10^7 charged steps, about a tenth of a second, close
// to what PCRE2's default match limit allows.  The most any search of the
// test suite or the benchmarks that ends with a result was charged is
// 587,117 steps, at the limit 1000 (a bound of 10^6); the benchmarks'
// searches are never charged at all.  b lets one attempt walk the whole
// text several times over (a greedy repetition counting to the end and
// giving every element back costs 2 steps a byte), at any limit.
inline constexpr int64_t kStepsPerLimitUnit = 1000;
inline constexpr int64_t kStepsPerCoveredByte = 16;

// The steps left to a search that has ended: every further step is
// refused, and the loops that count in bulk never take it past INT64_MIN.
inline constexpr int64_t kSearchEnded = INT64_MIN / 2;

// Resets the account: the search starts, or a match was found at
// segmentStart and the search goes on from there.
inline void beginWorkSegment(MatchContext* ctx, const uint8_t* segmentStart) {
    ctx->chargedSteps = 0;
    ctx->segmentStart = segmentStart;
}

// The search's status is decided (the budget ran out, the guard fell or
// the work bound was passed): no step runs any more.
inline void endSearch(MatchContext* ctx) {
    ctx->budgetRanOut = 1;
    ctx->stepsBefore += ctx->attemptAllowance - ctx->stepsLeft;
    ctx->attemptAllowance = kSearchEnded;
    ctx->stepsLeft = kSearchEnded;
}

inline bool searchEnded(const MatchContext* ctx) { return ctx->budgetRanOut != 0; }

// Whether the search ran out of budget, by any of the ways that is carried:
// the attempt came back Exhausted, the depth guard fell below 0, or a step
// was refused (the budget or the stack ran out, or the work bound was
// passed, which ended the search).  No result of such a search is final.
inline bool ranOutOfBudget(const MatchContext* ctx, MatchOutcome outcome) {
    return outcome == Exhausted || ctx->depthGuard < 0 || searchEnded(ctx);
}

// Opens an attempt over a working text that ends at textEnd: its free
// steps, then whatever the account has left.
inline void beginAttemptWork(MatchContext* ctx, const uint8_t* textEnd) {
    if (searchEnded(ctx)) return;
    const int64_t covered = textEnd > ctx->segmentStart ? textEnd - ctx->segmentStart : 0;
    const int64_t bound = kStepsPerLimitUnit * ctx->matchLimit + kStepsPerCoveredByte * covered;
    const int64_t left = bound > ctx->chargedSteps ? bound - ctx->chargedSteps : 0;
    ctx->attemptAllowance = kFreeStepsPerAttempt + left;
    ctx->stepsLeft = ctx->attemptAllowance;
}

// Steps the running attempt has taken (once the search has ended: the
// steps refused since).
inline int64_t attemptSteps(const MatchContext* ctx) { return ctx->attemptAllowance - ctx->stepsLeft; }

// Closes the attempt: its steps beyond the free ones go to the account.
inline void endAttemptWork(MatchContext* ctx) {
    if (searchEnded(ctx)) return;
    const int64_t used = attemptSteps(ctx);
    if (used > kFreeStepsPerAttempt) ctx->chargedSteps += used - kFreeStepsPerAttempt;
    ctx->stepsBefore += used;
    ctx->attemptAllowance = ctx->stepsLeft;
}

// Steps taken in the search so far, up to where it ended.
inline int64_t searchSteps(const MatchContext* ctx) { return ctx->stepsBefore + attemptSteps(ctx); }

// Counts `rounds` loop rounds; the next matchNodes entry sees them.
inline void countSteps(MatchContext* ctx, int64_t rounds) { ctx->stepsLeft -= rounds; }

// Takes one step; false once the attempt has none left.  One decrement and
// its sign, on the matcher's hottest path.
[[gnu::always_inline]] inline bool takeStep(MatchContext* ctx) { return --ctx->stepsLeft >= 0; }

}  // namespace olk
