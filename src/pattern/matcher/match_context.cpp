// The match context of one search.
#include "pattern/matcher/match_context.h"

#include "pattern/matcher/budget.h"

namespace olk {
namespace {

// Slot 0 holds the whole match, so the count never drops below 1, and the capture array has
// kMaxGroups entries, so it never goes above that: 0 gives 1, 1500 gives 1000.
int32_t clampedSlotCount(int32_t count) {
    if (count < 1) return 1;
    return count > kMaxGroups ? kMaxGroups : count;
}

}  // namespace

void initMatchContext(MatchContext* ctx, OlkPatternState* state, const uint8_t* subjectStart) {
    const PatternHeader& header = state->header;
    // A negative count becomes 0, and endIndex and nodeCount both take this one value, so the
    // context starts with the whole program as its range.
    const int32_t nodeCount = header.nodeCount > 0 ? header.nodeCount : 0;
    ctx->nodeIndex = 0;
    ctx->endIndex = nodeCount;
    ctx->options = static_cast<uint32_t>(header.options);
    ctx->requireNonEmpty = 0;
    ctx->captureSlotCount = clampedSlotCount(header.captureSlotCount);
    ctx->textFormat = header.textFormat;
    ctx->subjectStart = subjectStart;
    ctx->nodes = state->nodes();
    ctx->captures = state->captures();
    ctx->groups = state->groups();
    beginBudget(ctx, header.matchLimit, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    beginWorkSegment(ctx, subjectStart);
    ctx->initialOptions = static_cast<uint32_t>(header.options);
    ctx->nodeCount = nodeCount;
    ctx->lastSeparator = kSeparatorUnknown;
    ctx->bodyEnd = nullptr;
}

}  // namespace olk
