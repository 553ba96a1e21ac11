// The work bound: patterns that backtrack catastrophically end in the
// match-limit status (or their true result) at every subject length, the
// limit bounds the total work of a search, the start filter stays exact
// under the bound, and a search whose budget ran out ends at once.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "olkch.h"
#include "pattern/matcher/budget.h"
#include "pattern/matcher_support.h"
#include "pattern/search/search.h"
#include "pattern/search_support.h"
#include "support/catastrophic_patterns.h"
#include "support/watchdog.h"

namespace olktest {
namespace {

constexpr std::chrono::seconds kPatience{30};

FindResult searchWith(OlkPatternState* state, const std::string& subject, bool startFilter) {
    OlkMatchSpan spans[1];
    int32_t count = 1;
    const olk::PlanSource plan = startFilter ? olk::PlanSource::Stored : olk::PlanSource::NoPrefilters;
    const OlkResult status = olk::searchPatternWith(bytesOf(subject), static_cast<int32_t>(subject.size()), state,
                                                    spans, &count, olk::GlobalSpans::GroupsOnly, plan);
    if (status < 0) return FindResult{status, {}};
    return FindResult{status, spansAsOffsets(bytesOf(subject), spans, count)};
}

std::vector<Span> trueSpans(const CatastrophicPattern& c, const std::string& subject) {
    const auto size = static_cast<int32_t>(subject.size());
    if (c.trueFromEnd == kNoTrueMatch) return {};
    if (c.trueFromEnd == kWholeSubject) return {Span{0, size}};
    return {Span{size - c.trueFromEnd, c.trueLength}};
}

// The status the search must end in: the match limit, or the true result.
void expectLimitOrTruth(const CatastrophicPattern& c, int32_t n) {
    const std::string subject = c.subject(n);
    const std::string what = std::string(c.pattern) + " on " + std::to_string(subject.size()) + " bytes";
    Watchdog watchdog(what, kPatience);
    CompiledPattern filtered(c.pattern, ""), plain(c.pattern, "");
    ASSERT_EQ(filtered.status(), olkResultOk) << c.pattern;
    const FindResult result = searchWith(filtered.state(), subject, true);
    if (result.status != olkResultMatchLimit) {
        EXPECT_GE(result.status, 0) << what;
        EXPECT_EQ(result.spans, trueSpans(c, subject)) << what;
    }
    // Positions the filter skips cost the account what they cost the plain loop.
    EXPECT_EQ(result, searchWith(plain.state(), subject, false)) << what;
}

TEST(Catastrophic, EveryPatternEndsInTheLimitOrItsTrueResult) {
    for (const CatastrophicPattern& c : kCatastrophicPatterns)
        for (int32_t n : {30, 100, 10000}) expectLimitOrTruth(c, n);
}

TEST(Catastrophic, AGroupRepeatedOverAMebibyteEndsInTheLimitOrItsTrueResult) {
    expectLimitOrTruth(kLongAlternation, kLongAlternationLength);
}

// Once the budget has run out the search's status is decided, so the
// attempt ends there instead of exploring the rest with an empty budget.
TEST(Catastrophic, ASearchWhoseBudgetRanOutTakesNoFurtherSteps) {
    const std::string subject = kLongAlternation.subject(kLongAlternationLength);
    MatcherProgram program(kLongAlternation.pattern);
    const AttemptResult r = runAttempt(program, subject);
    EXPECT_NE(r.outcome, olk::Matched);
    EXPECT_EQ(r.budgetRanOut, 1);
    EXPECT_LT(r.steps, 4 * olk::kDefaultMatchLimit);
}

TEST(Catastrophic, GlobalSearchesAndReplacementsEndInTheLimitAtOnce) {
    const std::string subject = kLongAlternation.subject(kLongAlternationLength);
    Watchdog watchdog("global search and replacement over pairs", kPatience);
    CompiledPattern global(kLongAlternation.pattern, "g");
    EXPECT_EQ(findAll(global.state(), subject, 4).status, olkResultMatchLimit);
    CompiledFormat format("-");
    std::vector<uint8_t> destination(subject.size() + 1);
    auto consumed = static_cast<int32_t>(subject.size());
    auto written = static_cast<int32_t>(destination.size());
    OlkMatchSpan spans[4];
    int32_t count = 4;
    EXPECT_EQ(olksRegExpReplace_8u(bytesOf(subject), &consumed, destination.data(), &written, spans, &count,
                                   global.state(), format.format()),
              olkResultMatchLimit);
    EXPECT_EQ(consumed, static_cast<int32_t>(subject.size()));
}

// Attempts that each stay within their free steps are never charged, however
// many there are: a text of n bytes is searched in about n times the steps of
// one attempt, which the limit does not cut short.
TEST(WorkBound, AttemptsWithinTheirFreeStepsAreNeverCharged) {
    CompiledPattern pattern("\\w{1,1000}X", "");
    olksRegExpSetMatchLimit(100, pattern.state());  // a bound of 100,000 steps and 16 per byte
    const std::string subject = std::string(3000, 'a') + "!X";
    for (bool startFilter : {true, false})
        EXPECT_EQ(searchWith(pattern.state(), subject, startFilter), (FindResult{olkResultOk, {}})) << startFilter;
}

// At the default limit the search below is cut short; with a larger limit it
// ends with its result, no match.
TEST(WorkBound, TheLimitBoundsTheTotalWorkOfASearch) {
    const std::string subject(6000, 'a');
    CompiledPattern pattern("(\\w+)\\s", "");
    Watchdog watchdog("a quadratic search", kPatience);
    EXPECT_EQ(findAll(pattern.state(), subject, 2).status, olkResultMatchLimit);
    olksRegExpSetMatchLimit(100000, pattern.state());
    EXPECT_EQ(findAll(pattern.state(), subject, 2), (FindResult{olkResultOk, {}}));
}

// An attempt whose path stays shallow but which tries too many of them: it
// ends one step past its free steps and the bound, with the budget intact.
TEST(WorkBound, PassingTheBoundEndsTheSearchLikeARunOutBudget) {
    constexpr int32_t kLimit = 400;
    MatcherProgram program("^(a|a)*b");
    program.setMatchLimit(kLimit);
    const std::string subject(20, 'a');
    const AttemptResult r = runAttempt(program, subject);
    EXPECT_EQ(r.outcome, olk::Exhausted);
    EXPECT_EQ(r.budgetRanOut, 1);
    EXPECT_EQ(r.budgetAfter, kLimit / 4);
    const int64_t ceiling = olk::kFreeStepsPerAttempt + olk::kStepsPerLimitUnit * kLimit +
                            olk::kStepsPerCoveredByte * static_cast<int64_t>(subject.size());
    EXPECT_GT(r.steps, ceiling);
    EXPECT_LT(r.steps, ceiling + 64);
}

}  // namespace
}  // namespace olktest
