// What a start position the search skips may have cost the matcher.  The
// filter skips a position only where the attempt there would fail, and
// only when that failure is cheap: it holds little of the recursion budget
// (so it could not have run out of budget) and takes few steps (so the
// matcher's work account would not have been charged for it).
#pragma once

#include <cstdint>

#include "pattern/matcher/budget.h"

namespace olk {

// Generous upper bounds on the steps (as the work bound counts them) of a
// failing attempt, which for a skipped one must stay within the
// kFreeStepsPerAttempt steps an attempt takes free of charge:
// - a construct on the way to the first consuming one, which at a skipped
//   position matches only empty (it takes its step, tries its continuation
//   and gives nothing back);
inline constexpr int64_t kStepsPerLeadingConstruct = 8;
// - a top-level or group alternative tried and given up;
inline constexpr int64_t kStepsPerAlternative = 4;
// - a group entered, with its end step; a failed continuation may send the
//   search through the group's alternatives once more, so its body counts
//   twice;
inline constexpr int64_t kStepsPerGroup = 8;
inline constexpr int64_t kGroupRetryFactor = 2;
// - a byte a greedy repeat takes and then gives back, trying the rest of
//   the program once per byte;
inline constexpr int64_t kStepsPerRunByte = 4;
// - the attempt itself: entry, the scan for a next top-level alternative.
inline constexpr int64_t kStepsPerAttempt = 16;

// Budget units a failing attempt may hold per construct it passes on its
// way to the first consuming one (the node step that dispatches it and the
// step it is handed to), and per group it enters (its start and its end,
// each such a pair), as the matcher charges them (matcher/budget.h).
inline constexpr int32_t kUnitsPerConstruct = kUnitsPerNodeStep + kUnitsPerHandlerStep;
inline constexpr int32_t kUnitsPerGroup = 2 * kUnitsPerConstruct;

// Budget units below which a failing first construct might itself run out
// of recursion budget, which the attempt loop would report; the filter
// stays off then.
inline constexpr int32_t kBudgetMargin = 64;

// Longest run of class bytes, or line, an attempt may cover and give back
// within the free steps.
inline constexpr int64_t kLongestFreeRun = (kFreeStepsPerAttempt - kStepsPerAttempt) / kStepsPerRunByte;

}  // namespace olk
