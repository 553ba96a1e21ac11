// The recursion budget's carriers and the stack floor of the recursion.
#include "pattern/matcher/budget.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

namespace olk {
namespace {

// Kept free below the deepest frame the recursion checks: room for the
// longest chain of frames between two checks (a handful of steps and the
// library calls they make) and for a signal frame with its handler.
constexpr uintptr_t kStackMargin = 8 * 1024;
// Recursion allowed below the search's entry before the thread's real
// floor is looked up.  Shallow searches never get this deep, and the
// look-up costs a few system calls; with the margin and the frames of
// the search itself it fits even the smallest thread stack.
constexpr uintptr_t kProvisionalDepth = 4 * 1024;
// Stack a search assumes below its entry when the thread library cannot
// describe the stack it runs on (ucontext, fibers, coroutines on heap
// stacks): it reports the match-limit status rather than going deeper.
constexpr uintptr_t kAssumedStack = 32 * 1024;

uintptr_t below(uintptr_t address, uintptr_t distance) { return address > distance ? address - distance : 0; }

bool holds(uintptr_t low, uintptr_t size, uintptr_t address) { return address > low && address - low < size; }

// One past the last byte of the process's initial stack.  The kernel
// copies the executable's file name to the very top of that stack, above
// the argument and environment strings, so the page holding its end is
// the last one.  0 when the process was not started that way.
uintptr_t initialStackTop() {
    const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (name == nullptr) return 0;
    const uintptr_t nameEnd = reinterpret_cast<uintptr_t>(name) + std::strlen(name) + 1;
    const unsigned long reported = getauxval(AT_PAGESZ);
    const uintptr_t page = reported != 0 ? reported : 4096;
    return (nameEnd + page - 1) / page * page;
}

// The initial stack reaches down from its top by the stack size limit;
// an address in that range lies on the main thread's own stack.  Asking
// the thread library instead would read the process's memory map into
// allocated memory, far slower than a search.
bool mainThreadStackBase(uintptr_t here, uintptr_t* base) {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) return false;
    constexpr uintptr_t kUnlimitedAssumed = 8 * 1024 * 1024;
    const uintptr_t size = limit.rlim_cur == RLIM_INFINITY ? kUnlimitedAssumed : limit.rlim_cur;
    const uintptr_t top = initialStackTop();
    if (top < here || top - here >= size) return false;
    *base = top - size;
    return true;
}

bool threadStackBase(uintptr_t here, uintptr_t* base, uintptr_t* top) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
    void* low = nullptr;
    size_t size = 0;
    const bool found = pthread_attr_getstack(&attributes, &low, &size) == 0 &&
                       holds(reinterpret_cast<uintptr_t>(low), size, here);
    pthread_attr_destroy(&attributes);
    if (found) {
        *base = reinterpret_cast<uintptr_t>(low);
        *top = *base + size;
    }
    return found;
}

// The stack the address lies on, [*base, *top), when the process's initial
// stack or the thread library describes it.  The main thread never asks the
// thread library, which allocates for it.
bool knownStack(uintptr_t here, uintptr_t* base, uintptr_t* top) {
    if (mainThreadStackBase(here, base)) {
        *top = initialStackTop();
        return true;
    }
    return gettid() != getpid() && threadStackBase(here, base, top);
}

// The lowest address the recursion may reach on this stack: from the
// object's cache when this thread found it for this stack, else looked up
// (and kept for the next search).  A stack nothing describes is granted
// kAssumedStack below the search's entry; that floor depends on the entry,
// so it is never kept.
uintptr_t stackFloor(MatchContext* ctx, uintptr_t here) {
    StackFloorCache* cache = ctx->floorCache;
    const auto self = static_cast<uintptr_t>(pthread_self());
    if (cache != nullptr && cache->thread == self && holds(cache->low, cache->high - cache->low, here))
        return cache->floor;
    uintptr_t base = 0;
    uintptr_t top = 0;
    if (!knownStack(here, &base, &top)) return below(ctx->stackEntry, kAssumedStack) + kStackMargin;
    if (cache != nullptr) *cache = StackFloorCache{self, base, top, base + kStackMargin};
    return base + kStackMargin;
}

}  // namespace

bool refuseStep(MatchContext* ctx, uintptr_t stackAddress) {
    if (ctx->recursionBudget >= 0 && ctx->stackFloorKnown == 0) {
        ctx->stackFloorKnown = 1;
        ctx->stackLimit = stackFloor(ctx, stackAddress);
        if (stackAddress >= ctx->stackLimit) return false;
    }
    endSearch(ctx);
    return true;
}

void beginBudget(MatchContext* ctx, int32_t matchLimit, uintptr_t stackEntry) {
    ctx->depthGuard = matchLimit;
    ctx->recursionBudget = recursionBudgetFor(matchLimit);
    ctx->budgetRanOut = 0;
    ctx->stackEntry = stackEntry;
    ctx->stackLimit = below(stackEntry, kProvisionalDepth);
    ctx->stackFloorKnown = 0;
    ctx->floorCache = nullptr;
    ctx->stepsLeft = INT64_MAX;
    ctx->attemptAllowance = INT64_MAX;
    ctx->stepsBefore = 0;
    ctx->matchLimit = matchLimit;
}

}  // namespace olk
