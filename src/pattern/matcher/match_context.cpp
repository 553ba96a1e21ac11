// The match context of one search.
#include <pthread.h>

#include "pattern/matcher/match_context.h"

namespace olk {
namespace {

// Room left below the floor for the deepest chain of frames between two
// checks, and for whatever the caller's thread needs after we return.
constexpr uintptr_t kStackMargin = 64 * 1024;
// Assumed stack below the current frame when the thread cannot tell.
constexpr uintptr_t kAssumedStack = 256 * 1024;

// The lowest address the matcher's recursion may reach on this thread.
uintptr_t stackFloor() {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    uintptr_t lowest = here > kAssumedStack ? here - kAssumedStack : 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &base, &size) == 0 && reinterpret_cast<uintptr_t>(base) < here)
            lowest = reinterpret_cast<uintptr_t>(base);
        pthread_attr_destroy(&attributes);
    }
    const uintptr_t floor = lowest + kStackMargin;
    return floor < here ? floor : here;
}

int32_t clampedSlotCount(int32_t count) {
    if (count < 1) return 1;
    return count > kMaxGroups ? kMaxGroups : count;
}

}  // namespace

void initMatchContext(OlkMatchContext* ctx, OlkPatternState* state, const uint8_t* subjectStart) {
    const PatternHeader& header = state->header;
    const int32_t nodeCount = header.nodeCount > 0 ? header.nodeCount : 0;
    ctx->nodeIndex = 0;
    ctx->endIndex = nodeCount;
    ctx->reentryCount = 0;
    ctx->options = static_cast<uint32_t>(header.options);
    ctx->requireNonEmpty = 0;
    ctx->captureSlotCount = clampedSlotCount(header.captureSlotCount);
    ctx->depthGuard = header.matchLimit;
    ctx->textFormat = header.textFormat;
    ctx->subjectStart = subjectStart;
    ctx->nodes = state->nodes();
    ctx->captures = state->captures();
    ctx->groups = state->groups();
    ctx->recursionBudget = header.matchLimit / 4;
    ctx->budgetRanOut = 0;
    ctx->stackLimit = stackFloor();
    ctx->initialOptions = static_cast<uint32_t>(header.options);
    ctx->nodeCount = nodeCount;
    ctx->bodyEnd = nullptr;
}

}  // namespace olk
