// Reported groups come from the reported match, options stay inside their
// groups, a look-behind holds only when its body ends where it stands, and
// no program can make the matcher write outside the group table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/matcher/match_context.h"
#include "pattern/matcher_support.h"

namespace olktest {
namespace {

struct SoundCase {
    const char* pattern;
    std::string subject;
    bool matches;
    std::vector<Slot> slots;
};

std::ostream& operator<<(std::ostream& os, const SoundCase& c) {
    return os << "'" << c.pattern << "' on \"" << c.subject << "\"";
}

class SoundCases : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundCases, GiveTheExpectedMatchAndSlots) {
    const SoundCase& c = GetParam();
    expectAttempt(c.pattern, nullptr, c.subject, c.matches, c.slots);
}

const SoundCase kLookBehindEnds[] = {
    {"(?<=..)x", "\xC3\xA9x", false, {}},
    {"(?<!..)x", "\xC3\xA9x", true, {{2, 1}}},
    {"(?<=\xC3\xA9)x", "a\xC3\xA9x", true, {{3, 1}}},
    {"(?<=a.)x", "a\xC3\xA9x", true, {{3, 1}}},
    {"(?<=.)x", "\xE2\x82\xACx", true, {{3, 1}}},
    {"(?<=\\C)x", "\xE2\x82\xACx", false, {}},
    {"(?<=a|b)x|y", "cxy", true, {{2, 1}}},
    // An atomic body measures what it took by slot 0's length, which a
    // group's failed alternative must leave as it found it.
    {"(?<=(?>(?:x|a)b))c", "abc", true, {{2, 1}}},
    {"(?<=(?>(x|a)b))c", "abc", true, {{2, 1}, {0, 1}}},
};
INSTANTIATE_TEST_SUITE_P(LookBehindEnds, SoundCases, ::testing::ValuesIn(kLookBehindEnds));

const SoundCase kAbandonedCaptures[] = {
    {"(?>(a))x|ab", "ab", true, {{0, 2}, kUnset}},
    {"(?=(a))x|ab", "ab", true, {{0, 2}, kUnset}},
    {"(?<=(a))x|b", "ab", true, {{1, 1}, kUnset}},
    {"(?!(a)b)ac|ab", "ab", true, {{0, 2}, kUnset}},
    {"(?>(a))?a", "a", true, {{0, 1}, kUnset}},
    {"(?>(a))*?c|ab", "ab", true, {{0, 2}, kUnset}},
    {"(?(?=(a))ab|ac)|a", "ac", true, {{0, 1}, kUnset}},
    {"(?>(a)(b))x|(?>(a))", "ab", true, {{0, 1}, kUnset, kUnset, {0, 1}}},
    {"(?>(a))x|ab", "ax", true, {{0, 2}, {0, 1}}},
};
INSTANTIATE_TEST_SUITE_P(AbandonedCaptures, SoundCases, ::testing::ValuesIn(kAbandonedCaptures));

const SoundCase kOptionsStayInside[] = {
    {"(?=(?i)x)xY", "xy", false, {}},
    {"(?=(?i)x)xY", "xY", true, {{0, 2}}},
    {"(?>(?i)x)Y", "xy", false, {}},
    {"(?>(?i)x)Y", "XY", true, {{0, 2}}},
    {"(?<=(?i)a)B", "ab", false, {}},
    {"(?!(?i)z)aB", "ab", false, {}},
    {"(?i:a)*?b", "aB", false, {}},
    {"(?i:a)*?b", "Ab", true, {{0, 2}}},
    {"(?i:a)+?b", "AaB", false, {}},
    {"(?i:a){0}B", "b", false, {}},
};
INSTANTIATE_TEST_SUITE_P(OptionsStayInside, SoundCases, ::testing::ValuesIn(kOptionsStayInside));

TEST(RequireNonEmpty, AppliesToTheWholeMatchNotToLookAroundBodies) {
    MatcherProgram program("x*|(?=a)a");
    AttemptOptions how;
    how.requireNonEmpty = 1;
    EXPECT_EQ(runAttempt(program, "a", how).slots, (std::vector<Slot>{{0, 1}}));
}

// Programs no compiler would write must fail cleanly, never index the
// group table or the capture array with what they hold.
TEST(MalformedPrograms, FailWithoutTouchingMemoryOutsideTheObject) {
    using olk::NodeAlternate;
    using olk::NodeCapture;
    using olk::NodeChar;
    using olk::NodeGroupEnd;
    using olk::NodeLookAhead;
    const std::vector<std::vector<olk::RegexNode>> programs = {
        {node(NodeGroupEnd, -1)},
        {node(NodeGroupEnd, 0)},
        {node(NodeGroupEnd, 5)},
        {node(NodeGroupEnd, 1000000)},
        {node(NodeAlternate, 7), node(NodeChar, 'a')},
        {node(NodeAlternate, 100000)},
        {node(NodeCapture, 5000, 1, 1), node(NodeChar, 'a'), node(NodeGroupEnd, 5000)},
        {node(NodeCapture, 1, 1, 2000), node(NodeChar, 'a'), node(NodeGroupEnd, 1)},
        {node(NodeCapture, 1, 1, -3), node(NodeChar, 'a'), node(NodeGroupEnd, 1)},
        {node(NodeCapture, 1, 7, 1), node(NodeChar, 'a'), node(NodeGroupEnd, 1)},
        {node(NodeCapture, 1, -2, 1), node(NodeChar, 'a'), node(NodeGroupEnd, 1)},
        {node(NodeCapture, 2, 1, 1), node(NodeChar, 'a'), node(NodeGroupEnd, 1)},
        {node(NodeLookAhead, -1, 1), node(NodeChar, 'a'), node(NodeGroupEnd, 1)},
        {node(NodeLookAhead, -1, 5), node(NodeChar, 'a')},
        {node(olk::NodeBackRef, 5000)},
        {node(olk::NodeBackRef, -4)},
        {node(olk::NodeClass, 0, 9)},
        {node(olk::NodeConditional, 1, 2), node(NodeChar, 'a'), node(NodeChar, 'a'), node(NodeGroupEnd, 1)},
        {node(olk::NodeString, 0, 2)},
    };
    for (size_t i = 0; i < programs.size(); ++i) {
        MatcherProgram program(programs[i], 2);
        EXPECT_EQ(runAttempt(program, "aa").outcome, olk::NoMatch) << "program " << i;
    }
}

TEST(MalformedPrograms, NegativeRepeatCountsCountAsZero) {
    AttemptOptions guardBefore;
    guardBefore.guard = GuardedBuffer::Placement::AgainstStart;
    for (uint32_t atom : {uint32_t(olk::NodeAnyByte), uint32_t(olk::NodeChar), uint32_t(olk::NodeShorthand)}) {
        for (uint32_t repeat : {uint32_t(olk::NodeGreedyRepeat), uint32_t(olk::NodeLazyRepeat)}) {
            MatcherProgram program({node(atom, '.'), node(repeat, -66, -66), node(olk::NodeChar, 'a')}, 1);
            const AttemptResult r = runAttempt(program, "a", guardBefore);
            ASSERT_EQ(r.outcome, olk::Matched) << std::hex << atom << " " << repeat;
            EXPECT_EQ(r.slots, (std::vector<Slot>{{0, 1}}));
        }
    }
}

// Counts at the ends of the 32-bit range must not overflow while the class,
// atomic and group steps count them down.
TEST(MalformedPrograms, ExtremeCountsOfClassAtomicAndGroupRepeatsCountAsZeroOrOpen) {
    using olk::NodeGreedyRepeat;
    using olk::NodeLazyRepeat;
    constexpr int32_t kLowest = INT32_MIN;
    constexpr int32_t kHighest = INT32_MAX;
    for (uint32_t repeat : {uint32_t(NodeGreedyRepeat), uint32_t(NodeLazyRepeat)}) {
        MatcherProgram classRun({node(olk::NodeClass, 0, 1), node(olk::NodeChar, 'a'), node(repeat, kLowest, kHighest),
                                 node(olk::NodeChar, 'b')},
                                1);
        const AttemptResult c = runAttempt(classRun, "aab");
        ASSERT_EQ(c.outcome, olk::Matched) << std::hex << repeat;
        EXPECT_EQ(c.slots, (std::vector<Slot>{{0, 3}}));
        MatcherProgram atomicRun({node(olk::NodeAtomic, -1, 1), node(olk::NodeChar, 'a'), node(olk::NodeGroupEnd, -1),
                                  node(repeat, kLowest, kHighest), node(olk::NodeChar, 'b')},
                                 1);
        const AttemptResult a = runAttempt(atomicRun, "aab");
        ASSERT_EQ(a.outcome, olk::Matched) << std::hex << repeat;
        EXPECT_EQ(a.slots, (std::vector<Slot>{{0, 3}}));
        MatcherProgram groupRun({node(olk::NodeGroup, 1, 1), node(olk::NodeChar, 'a'), node(olk::NodeGroupEnd, 1),
                                 node(repeat, kLowest, kHighest), node(olk::NodeChar, 'b')},
                                1);
        const AttemptResult g = runAttempt(groupRun, "aab");
        ASSERT_EQ(g.outcome, olk::Matched) << std::hex << repeat;
        EXPECT_EQ(g.slots, (std::vector<Slot>{{0, 3}}));
    }
}

// When the budget runs out at a group end, the next group start resumes
// from its frame.  That frame may still hold an earlier search over a
// longer text; the iteration must be measured from where it starts now,
// or the group's slot reaches before the subject and the back-reference
// reads it.
TEST(GroupReentry, MeasuresTheIterationFromWhereItStarts) {
    MatcherProgram program("c(?:ab)+y|(c)+\\1");
    ASSERT_EQ(program.status(), olkResultOk);
    ASSERT_EQ(runAttempt(program, "cc" + std::string(1000, 'x')).outcome, olk::Matched);
    std::string shorter = "c";
    while (shorter.size() < 600) shorter += "ab";
    AttemptOptions guardBefore;
    guardBefore.guard = GuardedBuffer::Placement::AgainstStart;
    for (int32_t limit = 4; limit <= 80; ++limit) {
        program.setMatchLimit(limit);
        const AttemptResult r = runAttempt(program, shorter, guardBefore);
        EXPECT_NE(r.outcome, olk::Matched) << "limit " << limit;
        EXPECT_EQ(r.budgetRanOut, 1) << "limit " << limit;
    }
}

// A separator inside a group body lets the end node run without the
// group's start; the frame it finds is the earlier search's, over a longer
// text, and must not give the slot a start before this subject.
TEST(MalformedPrograms, AnEndNodeWithoutItsStartIgnoresAFrameFromAnotherSearch) {
    using olk::NodeChar;
    MatcherProgram program({node(olk::NodeCapture, 1, 3, 1), node(NodeChar, 'x'), node(olk::NodeAlternate, 0),
                            node(NodeChar, 'a'), node(olk::NodeGroupEnd, 1), node(olk::NodeBackRef, 1)},
                           2);
    std::string longer(100, '.');
    longer[40] = 'x';
    ASSERT_EQ(runAttempt(program, longer).outcome, olk::Matched);
    AttemptOptions guardBefore;
    guardBefore.guard = GuardedBuffer::Placement::AgainstStart;
    EXPECT_EQ(runAttempt(program, "a" + std::string(49, '.'), guardBefore).outcome, olk::NoMatch);
}

// A back-reference to an empty capture matches any count at once: a
// minimum at the top of the 32-bit range must not be counted out one by one.
TEST(MalformedPrograms, AnEmptyBackReferenceTakesAnyMinimumAtOnce) {
    for (uint32_t repeat : {uint32_t(olk::NodeGreedyRepeat), uint32_t(olk::NodeLazyRepeat)}) {
        MatcherProgram program({node(olk::NodeCapture, 1, 0, 1), node(olk::NodeGroupEnd, 1), node(olk::NodeBackRef, 1),
                                node(repeat, INT32_MAX, INT32_MAX), node(olk::NodeChar, 'x')},
                               2);
        const AttemptResult r = runAttempt(program, "aax");
        ASSERT_EQ(r.outcome, olk::Matched) << std::hex << repeat;
        EXPECT_EQ(r.slots, (std::vector<Slot>{{2, 1}, {2, 0}}));
    }
}

TEST(MalformedPrograms, ASlotCountBeyondTheCaptureArrayIsClamped) {
    MatcherProgram program({node(olk::NodeChar, 'a')}, 1000000);
    olk::MatchContext ctx;
    olk::initMatchContext(&ctx, program.state(), nullptr);
    EXPECT_EQ(ctx.captureSlotCount, olk::kMaxGroups);
}

}  // namespace
}  // namespace olktest
