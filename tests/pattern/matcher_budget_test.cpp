// The recursion budget, the depth guard, how running out is reported, and
// large match limits on small stacks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "olkch.h"
#include "pattern/matcher/match_context.h"
#include "pattern/matcher_support.h"

extern char** environ;

namespace olktest {
namespace {

constexpr int32_t kLargestLimit = 2147483647;

OlkResult findStatus(const char* pattern, const std::string& subject, int32_t limit = olk::kDefaultMatchLimit) {
    MatcherProgram program(pattern);
    EXPECT_EQ(program.status(), olkResultOk);
    EXPECT_EQ(olksRegExpSetMatchLimit(limit, program.state()), olkResultOk);
    OlkMatchSpan spans[4];
    int32_t count = 4;
    return olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(subject.data()), static_cast<int32_t>(subject.size()),
                             program.state(), spans, &count);
}

TEST(Budget, LimitsBelowFourLeaveNoBudgetForTheFirstStep) {
    for (int32_t limit : {0, 1, 2, 3}) {
        MatcherProgram program("");
        program.setMatchLimit(limit);
        const AttemptResult r = runAttempt(program, "a");
        EXPECT_EQ(r.outcome, olk::Exhausted) << limit;
        EXPECT_EQ(r.budgetRanOut, 1) << limit;
        EXPECT_EQ(r.depthGuard, limit - 1) << limit;
    }
    MatcherProgram four("");
    four.setMatchLimit(4);
    EXPECT_EQ(runAttempt(four, "a").outcome, olk::Matched);
    MatcherProgram oneStep("a");
    oneStep.setMatchLimit(7);
    EXPECT_EQ(runAttempt(oneStep, "a").outcome, olk::Exhausted);
    oneStep.setMatchLimit(8);
    EXPECT_EQ(runAttempt(oneStep, "a").outcome, olk::Matched);
}

TEST(Budget, IsGivenBackInFullAfterAMatchOrAFailure) {
    for (const char* pattern : {"(a|b)*c", "(?>a+)(?=b)[ab]+?", "x"}) {
        MatcherProgram program(pattern);
        const AttemptResult r = runAttempt(program, "aabab");
        EXPECT_EQ(r.budgetAfter, olk::kDefaultMatchLimit / 4) << pattern;
        EXPECT_EQ(r.depthGuard, olk::kDefaultMatchLimit) << pattern;
        EXPECT_EQ(r.budgetRanOut, 0) << pattern;
    }
}

// With the default limit the attempt loop and matchNodes take two of the
// 2500 units; the class step then needs one per character plus one for
// the continuation.
TEST(Budget, AClassRunCostsOneUnitPerCharacter) {
    MatcherProgram program("[ab]*");
    const AttemptResult fits = runAttempt(program, std::string(2497, 'a'));
    ASSERT_EQ(fits.outcome, olk::Matched);
    EXPECT_EQ(fits.slots[0], (Slot{0, 2497}));
    const AttemptResult tooLong = runAttempt(program, std::string(2498, 'a'));
    EXPECT_EQ(tooLong.outcome, olk::Exhausted);
    EXPECT_EQ(tooLong.budgetRanOut, 1);
    EXPECT_EQ(tooLong.depthGuard, olk::kDefaultMatchLimit - 1);
}

TEST(Budget, AnAtomRunCostsTheSameFewUnitsAtAnyLength) {
    for (const char* pattern : {"a*", "a*?$", "\\w+", ".*?$", "\\x{61}*", "\\p{Ll}*", "\\X*", "\\C*"}) {
        MatcherProgram program(pattern);
        const AttemptResult r = runAttempt(program, std::string(3000, 'a'));
        ASSERT_EQ(r.outcome, olk::Matched) << pattern;
        EXPECT_EQ(r.slots[0], (Slot{0, 3000})) << pattern;
    }
}

TEST(DepthGuard, AConsumingNodeKeepsItsUnitWhenItPassesOnExhaustion) {
    // "x" takes a unit more than "[ab]*" alone, so one character less fits.
    MatcherProgram program("x[ab]*");
    const AttemptResult r = runAttempt(program, "x" + std::string(2497, 'a'));
    EXPECT_EQ(r.outcome, olk::Exhausted);
    EXPECT_EQ(r.depthGuard, olk::kDefaultMatchLimit - 2);
}

TEST(DepthGuard, ShorthandsTurnExhaustionIntoAFailedPathThatIsStillReported) {
    MatcherProgram program(".[ab]*");
    const AttemptResult r = runAttempt(program, "x" + std::string(2497, 'a'), {olk::kStartAtFirstOnly});
    EXPECT_EQ(r.outcome, olk::NoMatch);
    EXPECT_EQ(r.depthGuard, olk::kDefaultMatchLimit - 1);
    EXPECT_EQ(r.budgetRanOut, 1);
}

TEST(DepthGuard, AnExhaustedGuardEndsEveryPathAndIsReported) {
    MatcherProgram program("a");
    AttemptOptions how;
    how.depthGuard = 0;
    const AttemptResult r = runAttempt(program, "a", how);
    EXPECT_EQ(r.outcome, olk::NoMatch);
    EXPECT_EQ(r.budgetRanOut, 1);
}

// Paths pruned by the budget that would otherwise end in a wrong answer.
TEST(ExhaustionReporting, PrunedPathsEndTheSearchWithTheMatchLimitStatus) {
    const std::string as(3000, 'a');
    std::string pairs;
    for (int i = 0; i < 2000; ++i) pairs += "ab";
    struct Case {
        const char* pattern;
        std::string subject;
    };
    const Case cases[] = {
        {"(?=[ab]*c)a", as},   // a look-ahead that ran out of budget holds
        {"(?![ab]*c)a", as},   // so does a negative one
        {"(?:ab)*$", pairs},   // iterations the budget cut short
        {"(?>[ab]*)c|a", as},  // an atomic body that ran out of budget
        {"[ab]*c|a", as},
        {"\\w[ab]*c|a", as},
    };
    for (const Case& c : cases) EXPECT_EQ(findStatus(c.pattern, c.subject), olkResultMatchLimit) << c.pattern;
}

TEST(ExhaustionReporting, SearchesThatFitTheBudgetAreNotAffected) {
    std::string pairs;
    for (int i = 0; i < 100; ++i) pairs += "ab";
    EXPECT_EQ(findStatus("(?:ab)*$", pairs), olkResultOk);
    EXPECT_EQ(findStatus("(?=[ab]*c)a", std::string(100, 'a')), olkResultOk);
}

TEST(LargeLimits, AClassRunOfAMillionCharactersMatches) {
    MatcherProgram program("[ab]*");
    program.setMatchLimit(kLargestLimit);
    const AttemptResult r = runAttempt(program, std::string(1000000, 'a'));
    ASSERT_EQ(r.outcome, olk::Matched);
    EXPECT_EQ(r.slots[0], (Slot{0, 1000000}));
}

TEST(LargeLimits, AMultiByteClassRunBacksOffCharacterByCharacter) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "\xC3\xA9";
    MatcherProgram program("([^x]*)(.)");
    program.setMatchLimit(kLargestLimit);
    const AttemptResult r = runAttempt(program, text);
    ASSERT_EQ(r.outcome, olk::Matched);
    EXPECT_EQ(r.slots[1], (Slot{0, 199998}));
    EXPECT_EQ(r.slots[2], (Slot{199998, 2}));
}

std::string abPairs(int count) {
    std::string s;
    s.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) s += "ab";
    return s;
}

// Deep group iterations either match or stop at the stack's floor.
void expectMatchedOrLimited(const AttemptResult& r, int32_t subjectLength) {
    if (r.outcome == olk::Matched && r.budgetRanOut == 0) {
        EXPECT_EQ(r.slots[0], (Slot{0, subjectLength}));
        return;
    }
    EXPECT_EQ(r.budgetRanOut, 1);
}

TEST(LargeLimits, DeepGroupIterationsDoNotOverflowTheStack) {
    const std::string text = abPairs(500000);
    MatcherProgram program("(?:ab)*");
    program.setMatchLimit(kLargestLimit);
    expectMatchedOrLimited(runAttempt(program, text), static_cast<int32_t>(text.size()));
    EXPECT_EQ(findStatus("(?:ab)*", text, kLargestLimit), olkResultMatchLimit);
}

struct ThreadRun {
    MatcherProgram* program;
    const std::string* subject;
    AttemptResult result;
};

void* attemptOnThread(void* arg) {
    auto* run = static_cast<ThreadRun*>(arg);
    run->result = runAttempt(*run->program, *run->subject);
    return nullptr;
}

TEST(LargeLimits, DeepRecursionOnASmallThreadStackEndsAtTheLimit) {
    const std::string text = abPairs(500000);
    for (const char* pattern : {"(?:ab)*", "(ab)*", "(?:a(?=b)b)*", "(?>ab)*", "a(?:b(?:a|$))*"}) {
        MatcherProgram program(pattern);
        program.setMatchLimit(kLargestLimit);
        ThreadRun run{&program, &text, {}};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 256 * 1024);
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attributes, attemptOnThread, &run), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
        EXPECT_EQ(run.result.budgetRanOut, 1) << pattern;
    }
}

// A group iteration holds four units of the recursion budget, whatever
// its alternative begins with, so the default limit's 2500 units fit the
// same number of iterations; a capture, a look-ahead or a nested group
// takes more.
TEST(Budget, GroupIterationsFitTheDefaultLimitExactly) {
    struct Case {
        const char* pattern;
        const char* unit;
        const char* tail;
        int longest;  // iterations that still match; one more runs out
    };
    const Case cases[] = {
        {"^(x|y)*$", "x", "", 624},
        {"^(?:xy)*$", "xy", "", 624},
        {"^(?:\\w|-)*$", "-", "", 624},
        {"^(?:.|-)*$", "-", "", 624},
        {"^(?:(x)|y)*$", "y", "", 623},
        {"^(?:x(?=x)|y)*", "x", "", 416},
        {"^(?:x|y)*?$", "y", "", 624},
        {"^(?:ab|cd)*$", "cd", "", 624},
        {"(?i)^(?:X|y)*$", "x", "", 624},
        {"^(?:\\x{e9}|y)*$", "\xC3\xA9", "", 624},
        {"(a|b)*c", "b", "c", 624},
        {"^((?:x|y))*$", "y", "", 311},
    };
    for (const Case& c : cases) {
        std::string fits;
        for (int i = 0; i < c.longest; ++i) fits += c.unit;
        const std::string tooLong = fits + c.unit + c.tail;
        fits += c.tail;
        EXPECT_EQ(findStatus(c.pattern, fits), olkResultOk) << c.pattern;
        EXPECT_EQ(findStatus(c.pattern, tooLong), olkResultMatchLimit) << c.pattern;
    }
}

struct FindRun {
    const char* pattern;
    const std::string* subject;
    OlkResult status;
    int32_t length;
};

void* findOnThread(void* arg) {
    auto* run = static_cast<FindRun*>(arg);
    MatcherProgram program(run->pattern);
    olksRegExpSetMatchLimit(kLargestLimit, program.state());
    OlkMatchSpan spans[2];
    int32_t count = 2;
    run->status = olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(run->subject->data()),
                                    static_cast<int32_t>(run->subject->size()), program.state(), spans, &count);
    run->length = run->status == olkResultOk && count > 0 ? spans[0].len : -1;
    return nullptr;
}

FindRun findOnThreadOfSize(const char* pattern, const std::string& subject, size_t stackSize) {
    FindRun run{pattern, &subject, olkResultOk, -1};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attributes, findOnThread, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return run;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFramesInstrumented = true;  // red zones and shadow bookkeeping enlarge every frame
#else
constexpr bool kFramesInstrumented = false;
#endif

// An iteration of a group whose alternatives begin with plain atoms takes
// well under 84 bytes of stack in an optimized build, so 100,000 of them
// fit a thread of 8 MiB; a thread of 256 KiB ends at its floor with the
// match-limit status.
TEST(LargeLimits, AHundredThousandGroupIterationsFitAnEightMiBThread) {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "xy";
    for (const char* pattern : {"^(x|y)*$", "^(?:x|y)*$"}) {
        const FindRun small = findOnThreadOfSize(pattern, text, 256u << 10);
        EXPECT_EQ(small.status, olkResultMatchLimit) << pattern;
        const FindRun large = findOnThreadOfSize(pattern, text, 8u << 20);
        if (kFramesInstrumented && large.status == olkResultMatchLimit) continue;
        EXPECT_EQ(large.status, olkResultOk) << pattern;
        EXPECT_EQ(large.length, 100000) << pattern;
    }
}

TEST(StackFloor, LiesBelowTheCallerAndAboveZero) {
    MatcherProgram program("a");
    olk::MatchContext ctx;
    olk::initMatchContext(&ctx, program.state(), nullptr);
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    EXPECT_GT(ctx.stackLimit, 0u);
    EXPECT_LT(ctx.stackLimit, here);
}

// The main thread's stack also holds the process's argument and
// environment strings above its first frame.  With a large environment
// the deep recursion must still end at the floor, not past the stack.
TEST(StackFloor, HoldsOnTheMainThreadUnderALargeEnvironment) {
    std::vector<std::string> filler;
    for (int i = 0; i < 8; ++i)
        filler.push_back("OLKCH_TEST_FILLER" + std::to_string(i) + "=" + std::string(100000, 'x'));
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    for (std::string& f : filler) env.push_back(f.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=LargeLimits.DeepGroupIterationsDoNotOverflowTheStack";
    char* argv[] = {self, filter, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, &quiet, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

}  // namespace
}  // namespace olktest
