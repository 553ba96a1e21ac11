// The matcher's run-time record and its entry point, as the search driver
// uses them.
#pragma once

#include <cstdint>

#include "pattern/pattern_state.h"

namespace olk {

enum MatchOutcome : int32_t {
    Matched = 0,
    NoMatch = 1,
    Exhausted = 2,
};

inline constexpr int32_t kSeparatorUnknown = -2;

// Start modes of matchAttempt.
enum StartMode : int32_t {
    kStartEverywhere = 0,
    kStartAtLineStarts = 1,
    kStartAtFirstOnly = 2,
};

// The stack floor a search found, kept in the pattern object (a search
// writes it anyway) for the next search of the same object: the look-up
// costs system calls.  Reused only by the same thread with its stack
// pointer inside the stack the floor was found for.  32 bytes, a free
// group-table entry.
struct StackFloorCache {
    uintptr_t thread;  // pthread_self() of the search that found it; 0: none
    uintptr_t low;     // the stack it was found for, [low, high)
    uintptr_t high;
    uintptr_t floor;
};
static_assert(sizeof(StackFloorCache) == sizeof(GroupFrame));

struct MatchContext {
    int32_t nodeIndex;
    int32_t endIndex;
    uint32_t options;
    int32_t requireNonEmpty;
    int32_t captureSlotCount;
    int32_t depthGuard;
    int32_t textFormat;
    const uint8_t* subjectStart;
    const RegexNode* nodes;
    CaptureSlot* captures;
    GroupFrame* groups;
    int32_t recursionBudget;

    // Set whenever the recursion budget ran out anywhere during the search,
    // so a result decided on a pruned path is never reported as final.  The
    // search then reports the match-limit status whatever else it finds, so
    // the matcher refuses every later step (budget.h).
    int32_t budgetRanOut;
    // Lowest stack address the recursion may reach; below it a step reports
    // Exhausted instead of overflowing the calling thread's stack.  It starts
    // as a provisional floor a little below the caller and is replaced by the
    // thread's real floor the first time the recursion reaches it.
    uintptr_t stackLimit;
    int32_t stackFloorKnown;
    uintptr_t stackEntry;  // the search's own frame, where its use of the stack begins
    StackFloorCache* floorCache;  // null: the floor is looked up every time

    // The work bound (budget.h): the steps the running attempt may
    // still take and its allowance when it began, the steps of the attempts
    // before it, the steps charged since the search or the previous match
    // began, and where that was.
    int64_t stepsLeft;
    int64_t attemptAllowance;
    int64_t stepsBefore;
    int64_t chargedSteps;
    const uint8_t* segmentStart;
    int32_t matchLimit;

    // Option word the pattern starts with; every start position begins there.
    uint32_t initialOptions;
    // The last top-level separator of the program, -1 for none, or
    // kSeparatorUnknown until the attempt loop first looks for one.
    int32_t lastSeparator;
    // Node count of the whole program: an end index below it means a
    // sub-program (look-around, atomic body or condition) is running.
    int32_t nodeCount;
    // While a look-behind body runs, the position its match must end at;
    // null everywhere else.
    const uint8_t* bodyEnd;
};

// Fills a context for one search of `state` over a subject that starts at
// subjectStart: node index 0, the header's counts, options and format, depth
// guard = match limit, budget = recursionBudgetFor(match limit), provisional
// stack limit (budget.h).
void initMatchContext(MatchContext* ctx, OlkPatternState* state, const uint8_t* subjectStart);

// Tries start positions from `position` as startMode says; on Matched,
// capture slot 0 holds the match and the other slots its groups.
MatchOutcome matchAttempt(const uint8_t* position, int32_t remaining, MatchContext* ctx, int32_t startMode,
                          int32_t firstSeparator);

}  // namespace olk
