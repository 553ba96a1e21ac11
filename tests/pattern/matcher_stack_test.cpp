// Compiles and searches on small stacks: a thread of the smallest size, a
// thread with little of its stack left, and a coroutine on a heap stack the
// thread library knows nothing of.  Each compile and search returns a
// status; none writes below the stack it was given.
#include <gtest/gtest.h>
#include <pthread.h>
#include <ucontext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "olkch.h"

namespace {

// Searches that recurse as deep as the budget lets them, and shallow ones.
struct StackCase {
    const char* pattern;
    std::string subject;
    OlkResult status;  // at the default match limit
};

std::string pairs(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "ab";
    return s;
}

const std::vector<StackCase>& stackCases() {
    static const std::vector<StackCase> cases = {
        {"a", "xa", olkResultOk},
        {"(?:ab)*$", pairs(3000), olkResultMatchLimit},
        {"(a|b)*c", pairs(3000) + "c", olkResultMatchLimit},
        {"^(?:(?=(a)(b)(a)(b))ab)*$", pairs(3000) + "!", olkResultMatchLimit},
        {"^(\\w+\\s?)*$", std::string(30, 'a') + "!", olkResultMatchLimit},
        {"[ab]*c", pairs(1000) + "c", olkResultOk},
    };
    return cases;
}

struct Outcome {
    OlkResult compiled = olkResultOk;
    std::vector<OlkResult> searched;
};

// When set, the cases' objects compiled once and searched by every caller,
// so a search finds whatever an earlier search on another thread or stack
// left in the object.
std::vector<std::vector<uint64_t>>* sharedObjects = nullptr;

// Compiles `a` and every case's pattern into memory off the stack, and
// searches; what the stack of the caller holds is only frames.
void compileAndSearch(Outcome* outcome) {
    static std::vector<uint64_t> memory(1 << 16);
    auto* state = reinterpret_cast<OlkPatternState*>(memory.data());
    int32_t offset = 0;
    outcome->compiled = olksRegExpInit("a", nullptr, state, &offset);
    for (size_t i = 0; i < stackCases().size(); ++i) {
        const StackCase& c = stackCases()[i];
        if (sharedObjects != nullptr) {
            state = reinterpret_cast<OlkPatternState*>((*sharedObjects)[i].data());
        } else {
            olksRegExpInit(c.pattern, nullptr, state, &offset);
        }
        OlkMatchSpan spans[4];
        int32_t count = 4;
        outcome->searched.push_back(olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(c.subject.data()),
                                                      static_cast<int32_t>(c.subject.size()), state, spans, &count));
    }
}

void expectStatuses(const Outcome& outcome) {
    EXPECT_EQ(outcome.compiled, olkResultOk);
    ASSERT_EQ(outcome.searched.size(), stackCases().size());
    for (size_t i = 0; i < outcome.searched.size(); ++i)
        EXPECT_EQ(outcome.searched[i], stackCases()[i].status) << stackCases()[i].pattern;
}

void* onThread(void* arg) {
    compileAndSearch(static_cast<Outcome*>(arg));
    return nullptr;
}

void runOnThreadOfSize(size_t stackSize, void* (*body)(void*), void* arg) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackSize), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, body, arg), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(SmallStacks, AThreadOfTheSmallestSize) {
    Outcome outcome;
    runOnThreadOfSize(PTHREAD_STACK_MIN, onThread, &outcome);
    expectStatuses(outcome);
}

struct LeftOver {
    size_t left;
    Outcome outcome;
};

// Uses up the thread's stack down to `left` bytes above its floor, then
// compiles and searches there.
[[gnu::noinline]] void searchWithLittleLeft(LeftOver* run) {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t used = here - reinterpret_cast<uintptr_t>(low) - run->left;
    auto* filler = static_cast<volatile char*>(__builtin_alloca(used));
    filler[0] = 0;
    compileAndSearch(&run->outcome);
    filler[0] = 1;
}

void* withLittleLeft(void* arg) {
    searchWithLittleLeft(static_cast<LeftOver*>(arg));
    return nullptr;
}

TEST(SmallStacks, AThreadWithLittleOfItsStackLeft) {
    for (size_t left : {24 * 1024, 20 * 1024, 32 * 1024}) {
        LeftOver run{left, {}};
        runOnThreadOfSize(1024 * 1024, withLittleLeft, &run);
        SCOPED_TRACE(left);
        expectStatuses(run.outcome);
    }
}

// A coroutine on a heap stack of 64 KiB, with canary bytes below it in the
// same allocation.
constexpr size_t kCoroutineStack = 64 * 1024;
constexpr size_t kCanaryBytes = 256 * 1024;
constexpr uint8_t kCanary = 0x5A;

ucontext_t caller;
ucontext_t coroutine;
Outcome coroutineOutcome;

void coroutineBody() { compileAndSearch(&coroutineOutcome); }

void runOnCoroutine() {
    coroutineOutcome = Outcome{};
    std::vector<uint8_t> block(kCanaryBytes + kCoroutineStack, kCanary);
    ASSERT_EQ(getcontext(&coroutine), 0);
    coroutine.uc_stack.ss_sp = block.data() + kCanaryBytes;
    coroutine.uc_stack.ss_size = kCoroutineStack;
    coroutine.uc_link = &caller;
    makecontext(&coroutine, coroutineBody, 0);
    ASSERT_EQ(swapcontext(&caller, &coroutine), 0);
    expectStatuses(coroutineOutcome);
    const auto canaries = block.begin() + static_cast<std::ptrdiff_t>(kCanaryBytes);
    EXPECT_EQ(std::count(block.begin(), canaries, kCanary), static_cast<std::ptrdiff_t>(kCanaryBytes));
}

TEST(SmallStacks, ACoroutineOnAHeapStackWritesNothingBelowIt) { runOnCoroutine(); }

// The cases' objects compiled once, and searched first on the main thread
// and on a large thread, so they hold the floor of those stacks.
class SharedObjects {
public:
    SharedObjects() {
        for (const StackCase& c : stackCases()) {
            int32_t size = 0;
            olksRegExpGetSize(c.pattern, &size);
            objects_.emplace_back(static_cast<size_t>(size) / 8 + 1, 0);
            int32_t offset = 0;
            olksRegExpInit(c.pattern, nullptr, reinterpret_cast<OlkPatternState*>(objects_.back().data()), &offset);
        }
        sharedObjects = &objects_;
        Outcome onMain;
        compileAndSearch(&onMain);
        expectStatuses(onMain);
        Outcome onLargeThread;
        runOnThreadOfSize(8 * 1024 * 1024, onThread, &onLargeThread);
        expectStatuses(onLargeThread);
    }
    ~SharedObjects() { sharedObjects = nullptr; }

private:
    std::vector<std::vector<uint64_t>> objects_;
};

// Searches whose recursion grows with the subject, under a match limit none
// reaches: only the floor of the stack stops them.
const std::vector<StackCase>& deepCases() {
    static const std::vector<StackCase> cases = {
        {"(?:ab)*$", pairs(20000), olkResultMatchLimit},
        {"(a|b)*c", pairs(20000) + "c", olkResultMatchLimit},
        {"^(?:(?=(a)(b)(a)(b))ab)*$", pairs(20000) + "!", olkResultMatchLimit},
    };
    return cases;
}

class UnlimitedObjects {
public:
    UnlimitedObjects() {
        for (const StackCase& c : deepCases()) {
            int32_t size = 0;
            olksRegExpGetSize(c.pattern, &size);
            objects_.emplace_back(static_cast<size_t>(size) / 8 + 1, 0);
            auto* state = reinterpret_cast<OlkPatternState*>(objects_.back().data());
            int32_t offset = 0;
            olksRegExpInit(c.pattern, nullptr, state, &offset);
            olksRegExpSetMatchLimit(INT32_MAX, state);
        }
    }
    OlkResult search(size_t i) {
        const std::string& subject = deepCases()[i].subject;
        OlkMatchSpan spans[4];
        int32_t count = 4;
        return olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(subject.data()), static_cast<int32_t>(subject.size()),
                                 reinterpret_cast<OlkPatternState*>(objects_[i].data()), spans, &count);
    }

private:
    std::vector<std::vector<uint64_t>> objects_;
};

struct FloorRace {
    UnlimitedObjects objects;
    pthread_barrier_t largeThreadSearched;
    std::vector<OlkResult> onSmall;
};

void* searchAfterTheLargeThread(void* arg) {
    auto* race = static_cast<FloorRace*>(arg);
    pthread_barrier_wait(&race->largeThreadSearched);
    for (size_t i = 0; i < deepCases().size(); ++i) race->onSmall.push_back(race->objects.search(i));
    return nullptr;
}

void* searchBeforeTheSmallThread(void* arg) {
    auto* race = static_cast<FloorRace*>(arg);
    for (size_t i = 0; i < deepCases().size(); ++i) race->objects.search(i);
    pthread_barrier_wait(&race->largeThreadSearched);
    return nullptr;
}

pthread_t startThreadOfSize(size_t stackSize, void* (*body)(void*), void* arg) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread{};
    EXPECT_EQ(pthread_create(&thread, &attributes, body, arg), 0);
    pthread_attr_destroy(&attributes);
    return thread;
}

// The small thread starts first, so the large thread's stack is mapped
// below it: a floor taken from the large thread would let the small one
// recurse far past its own stack.  On its own stack it stops at its floor.
// (The large thread stays small enough for the shadow call stack of a
// thread sanitizer build.)
TEST(SmallStacks, ObjectsSearchedBeforeOnALiveThreadBelow) {
    FloorRace race;
    pthread_barrier_init(&race.largeThreadSearched, nullptr, 2);
    const pthread_t small = startThreadOfSize(PTHREAD_STACK_MIN, searchAfterTheLargeThread, &race);
    const pthread_t large = startThreadOfSize(1024 * 1024, searchBeforeTheSmallThread, &race);
    pthread_join(large, nullptr);
    pthread_join(small, nullptr);
    pthread_barrier_destroy(&race.largeThreadSearched);
    ASSERT_EQ(race.onSmall.size(), deepCases().size());
    for (size_t i = 0; i < race.onSmall.size(); ++i)
        EXPECT_EQ(race.onSmall[i], deepCases()[i].status) << deepCases()[i].pattern;
}

// A search on a small stack of another thread, or on a heap stack, finds
// objects another stack searched before: each still stops at the floor of
// its own stack.
TEST(SmallStacks, ObjectsSearchedBeforeOnAnotherStack) {
    SharedObjects objects;
    Outcome onSmallThread;
    runOnThreadOfSize(PTHREAD_STACK_MIN, onThread, &onSmallThread);
    expectStatuses(onSmallThread);
    for (size_t left : {24 * 1024, 20 * 1024}) {
        LeftOver run{left, {}};
        runOnThreadOfSize(1024 * 1024, withLittleLeft, &run);
        SCOPED_TRACE(left);
        expectStatuses(run.outcome);
    }
    runOnCoroutine();
    // and back on the main thread, after the others left their floors
    Outcome again;
    compileAndSearch(&again);
    expectStatuses(again);
}

}  // namespace
