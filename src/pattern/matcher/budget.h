// The work bound of a search.  Besides the recursion budget, which bounds
// the depth of one path, every search counts the steps the matcher takes:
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
inline void beginWorkSegment(OlkMatchContext* ctx, const uint8_t* segmentStart) {
    ctx->chargedSteps = 0;
    ctx->segmentStart = segmentStart;
}

// The search's status is decided (the budget ran out, the guard fell or
// the work bound was passed): no step runs any more.
inline void endSearch(OlkMatchContext* ctx) {
    ctx->budgetRanOut = 1;
    ctx->stepsBefore += ctx->attemptAllowance - ctx->stepsLeft;
    ctx->attemptAllowance = kSearchEnded;
    ctx->stepsLeft = kSearchEnded;
}

inline bool searchEnded(const OlkMatchContext* ctx) { return ctx->budgetRanOut != 0; }

// Opens an attempt over a working text that ends at textEnd: its free
// steps, then whatever the account has left.
inline void beginAttemptWork(OlkMatchContext* ctx, const uint8_t* textEnd) {
    if (searchEnded(ctx)) return;
    const int64_t covered = textEnd > ctx->segmentStart ? textEnd - ctx->segmentStart : 0;
    const int64_t bound = kStepsPerLimitUnit * ctx->matchLimit + kStepsPerCoveredByte * covered;
    const int64_t left = bound > ctx->chargedSteps ? bound - ctx->chargedSteps : 0;
    ctx->attemptAllowance = kFreeStepsPerAttempt + left;
    ctx->stepsLeft = ctx->attemptAllowance;
}

// Steps the running attempt has taken (once the search has ended: the
// steps refused since).
inline int64_t attemptSteps(const OlkMatchContext* ctx) { return ctx->attemptAllowance - ctx->stepsLeft; }

// Closes the attempt: its steps beyond the free ones go to the account.
inline void endAttemptWork(OlkMatchContext* ctx) {
    if (searchEnded(ctx)) return;
    const int64_t used = attemptSteps(ctx);
    if (used > kFreeStepsPerAttempt) ctx->chargedSteps += used - kFreeStepsPerAttempt;
    ctx->stepsBefore += used;
    ctx->attemptAllowance = ctx->stepsLeft;
}

// Steps taken in the search so far, up to where it ended.
inline int64_t searchSteps(const OlkMatchContext* ctx) { return ctx->stepsBefore + attemptSteps(ctx); }

// Counts `rounds` loop rounds; the next matchNodes entry sees them.
inline void countSteps(OlkMatchContext* ctx, int64_t rounds) { ctx->stepsLeft -= rounds; }

// Takes one step; false once the attempt has none left.  One decrement and
// its sign, on the matcher's hottest path.
[[gnu::always_inline]] inline bool takeStep(OlkMatchContext* ctx) { return --ctx->stepsLeft >= 0; }

}  // namespace olk
