// The interpreter's steps, driven through compiled patterns and the attempt
// loop: each case gives the pattern, its options, the subject and either
// the capture slots of the match or no match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/matcher/match_context.h"
#include "pattern/matcher_support.h"

namespace olktest {
namespace {

using namespace std::string_literals;

// Checks outcomes and capture slots along two routes. Rows built by matchOf and noMatch sit in
// tables that one parameterized test hands to expectAttempt. The later tests build a
// MatcherProgram, from a pattern or straight from nodes, and call runAttempt, so they can choose
// the start mode and first position and compare steps and budget. A slot is a byte offset and a
// byte length: a two-byte character such as U+00E9 at the start gives {0, 2}.
struct StepCase {
    const char* pattern;
    // Option letters for the whole pattern, such as i, s or m. Null is allowed for printing, where
    // it shows as nothing.
    const char* options;
    // A std::string rather than a C string, because some subjects hold a zero byte: "xa\0b"s keeps
    // all four bytes, where a plain literal would end after "xa".
    std::string subject;
    bool matches;
    std::vector<Slot> slots;  // slot 0 first; empty when there is no match
};

// GoogleTest finds this by argument-dependent lookup and names a failing row with it, so it has to
// stay in the namespace of StepCase. Streaming a null char pointer is undefined, hence the
// fallback to an empty string.
std::ostream& operator<<(std::ostream& os, const StepCase& c) {
    return os << "'" << c.pattern << "' /" << (c.options ? c.options : "") << " on \"" << c.subject << "\"";
}

// Give slot 0 and then one slot for each capture group in the pattern, with kUnset for a group
// that took no part: "(a)|b" on "b" needs {0, 1} and kUnset.
StepCase matchOf(const char* pattern, const char* options, std::string subject, std::vector<Slot> slots) {
    return StepCase{pattern, options, std::move(subject), true, std::move(slots)};
}
StepCase noMatch(const char* pattern, const char* options, std::string subject) {
    return StepCase{pattern, options, std::move(subject), false, {}};
}

// Every table below is instantiated over this one fixture under its own prefix, which gives test
// names like Groups/StepCases.GiveTheExpectedMatchAndSlots/0. The number is the row's index, so a
// row inserted in the middle renumbers those after it.
class StepCases : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCases, GiveTheExpectedMatchAndSlots) {
    const StepCase& c = GetParam();
    expectAttempt(c.pattern, c.options, c.subject, c.matches, c.slots);
}

// Some subjects are split into two literals because a hex escape takes every hex digit that
// follows: "\xA9" "b" written as one literal would read b as part of the escape. Where the next
// character is x, as in other tables, no split is needed.
const StepCase kSequences[] = {
    matchOf("abc", "", "xabcx", {{1, 3}}),
    noMatch("abc", "", "abd"),
    matchOf("a|b", "", "b", {{0, 1}}),
    matchOf("ab|a", "", "a", {{0, 1}}),
    matchOf("x|y|z", "", "--z", {{2, 1}}),
    matchOf("a|", "", "x", {{0, 0}}),
    // The options of a later alternative are those in force where it starts.
    matchOf("a|(?i)b|C", "", "c", {{0, 1}}),
    noMatch("a|(?i)b|C", "", "d"),
    matchOf("(a)|b", "", "b", {{0, 1}, kUnset}),
    matchOf("ABC", "i", "xabc", {{1, 3}}),
    matchOf("a\\x{e9}b", "", "a\xC3\xA9" "b", {{0, 4}}),
    matchOf("a\\x{c9}", "i", "a\xC3\xA9", {{0, 3}}),
    matchOf("\\x{e9}", "", "\xC3\xA9", {{0, 2}}),
    matchOf("\\p{Lu}", "", "a\xC3\x89", {{1, 2}}),
    matchOf("\\X", "", "e\xCC\x81", {{0, 3}}),
    noMatch("\\X", "", "\xCC\x81"),
    matchOf("\\C\\C", "", "\n\xFF", {{0, 2}}),
    matchOf("a.c", "", "a\xC3\xA9" "c", {{0, 4}}),
    noMatch("a.c", "", "a\nc"),
    matchOf("a.c", "s", "a\nc", {{0, 3}}),
    matchOf("a\\sc", "", "a\tc", {{0, 3}}),
    noMatch("a\\sc", "", "a\vc"),
    matchOf("a(?i)b", "", "aB", {{0, 2}}),
    matchOf("a\\0b", "", "xa\0b"s, {{1, 3}}),
    matchOf("a.b\\z", "", "a\0b"s, {{0, 3}}),
};
INSTANTIATE_TEST_SUITE_P(Sequences, StepCases, ::testing::ValuesIn(kSequences));

// A repeated group reports its last iteration: "(a)*" on "aaa" gives {2, 1}. An inner group that
// the last iteration skipped keeps its earlier value, so "((a)|b)+" on "ab" leaves group 2 at {0,
// 1}. An iteration may also be empty and still count: "(a*)+b" on "aab" takes "aa", then nothing
// at 2, and reports {2, 0}.
const StepCase kGroups[] = {
    matchOf("(a)*", "", "aaa", {{0, 3}, {2, 1}}),
    matchOf("(a?)*", "", "b", {{0, 0}, {0, 0}}),
    matchOf("(a|ab)(c|bcd)(d*)", "", "abcd", {{0, 4}, {0, 1}, {1, 3}, {4, 0}}),
    matchOf("(?:ab)+", "", "ababa", {{0, 4}}),
    matchOf("(?:ab){2}", "", "ababab", {{0, 4}}),
    noMatch("(?:ab){2,}", "", "abac"),
    matchOf("(ab){1,2}c", "", "ababc", {{0, 5}, {2, 2}}),
    matchOf("(ab)*?ab", "", "ababab", {{0, 2}, kUnset}),
    matchOf("(ab)*?c", "", "ababc", {{0, 5}, {2, 2}}),
    matchOf("(ab)+?", "", "abab", {{0, 2}, {0, 2}}),
    matchOf("(ab){2,3}?", "", "ababab", {{0, 4}, {2, 2}}),
    matchOf("(a){0}b", "", "ab", {{1, 1}, kUnset}),
    matchOf("((a)|b)+", "", "ab", {{0, 2}, {1, 1}, {0, 1}}),
    matchOf("(a|b)*c", "", "abac", {{0, 4}, {2, 1}}),
    matchOf("(\\d+)-(\\d+)", "", "x12-345", {{1, 6}, {1, 2}, {4, 3}}),
    matchOf("(a*)+b", "", "aab", {{0, 3}, {2, 0}}),
    matchOf("(?i:a)b", "", "Ab", {{0, 2}}),
    noMatch("(?i:a)b", "", "AB"),
    matchOf("(?i:a|b)+c", "", "aBAc", {{0, 4}}),
    matchOf("(a(b)?)+", "", "aba", {{0, 3}, {2, 1}, {1, 1}}),
    // An inner group started again by the next outer iteration must not
    // leave its frame changed for the inner iterations still backtracking.
    matchOf("^(?:(?:xb|cc|xx)*x)+.$", "", "xbccxxx", {{0, 7}}),
    matchOf("((?:xx)*x)+.", "", "xxxxx", {{0, 5}, {3, 1}}),
    // An option set inside a repeated group does not reach back to the
    // part of the group before it in the next iteration.
    matchOf("(a(?i)b)+", "", "abAb", {{0, 2}, {0, 2}}),
    matchOf("(?:c|a(?i)b)+", "", "abC", {{0, 2}}),
    noMatch("(?:a(?i)b){2}", "", "abAB"),
    matchOf("(?:.(?-s)x)+", "s", "\nx\nx", {{0, 4}}),
    matchOf("(?i:a(?-i)b)+", "", "Abab", {{0, 4}}),
};
INSTANTIATE_TEST_SUITE_P(Groups, StepCases, ::testing::ValuesIn(kGroups));

// A reference to an unset group fails, while one to an empty capture succeeds without moving. So
// "(a)?b\1" finds nothing in "b", but "b()\1+" matches it with group 1 at {1, 0}. "\1*(a)" still
// matches, since zero repeats never consult the unset group.
const StepCase kBackReferences[] = {
    matchOf("(a+)b\\1", "", "aabaa", {{0, 5}, {0, 2}}),
    noMatch("(a+)b\\1", "", "ab"),
    matchOf("(a)\\1*", "", "aaaa", {{0, 4}, {0, 1}}),
    matchOf("\\1*(a)", "", "a", {{0, 1}, {0, 1}}),
    matchOf("(a)\\1", "i", "aA", {{0, 2}, {0, 1}}),
    matchOf("(A)\\1", "i", "Aa", {{0, 2}, {0, 1}}),
    noMatch("(a)\\1", "", "aA"),
    matchOf("(a)\\1+?a", "", "aaaa", {{0, 3}, {0, 1}}),
    matchOf("(ab)\\1{2}", "", "abababab", {{0, 6}, {0, 2}}),
    noMatch("(ab)\\1{2}", "", "ababa"),
    matchOf("(x?)\\1*y", "", "y", {{0, 1}, {0, 0}}),
    noMatch("(a)?b\\1", "", "b"),
    matchOf("b()\\1+", "", "b", {{0, 1}, {1, 0}}),
    matchOf("b()\\1{2,}?", "", "b", {{0, 1}, {1, 0}}),
};
INSTANTIATE_TEST_SUITE_P(BackReferences, StepCases, ::testing::ValuesIn(kBackReferences));

// Look-behind steps back by characters, not bytes: in "(?<=..)x" the x stands at byte 3, and two
// characters back is byte 0, because U+00E9 takes two bytes. A capture made inside a look-ahead
// that holds is kept, as "(?=(a))a" shows.
const StepCase kLookAround[] = {
    matchOf("a(?=b)", "", "ab", {{0, 1}}),
    matchOf("a(?!b)", "", "ab ac", {{3, 1}}),
    matchOf("(?<=ab)c", "", "abc", {{2, 1}}),
    noMatch("(?<=ab)c", "", "bc"),
    matchOf("(?<!a)b", "", "abb", {{2, 1}}),
    matchOf("(?<=a|b)c", "", "ac bc", {{1, 1}}),
    matchOf("(?=(a))a", "", "a", {{0, 1}, {0, 1}}),
    matchOf("(?<=\\x{e9})x", "", "a\xC3\xA9x", {{3, 1}}),
    matchOf("(?<=\xC3\xA9)x", "", "a\xC3\xA9x", {{3, 1}}),
    matchOf("(?<=..)x", "", "a\xC3\xA9x", {{3, 1}}),
    matchOf("(?<=(?i)a)x|b", "", "Ax", {{1, 1}}),
    matchOf("(?=a|b)..", "", "ba", {{0, 2}}),
    noMatch("(?!a|b).", "", "ab"),
};
INSTANTIATE_TEST_SUITE_P(LookAround, StepCases, ::testing::ValuesIn(kLookAround));

// Once an atomic group has matched, its other ways of matching are gone. "(?>a|ab)c" on "abc"
// takes a, fails on c against b, and does not go back to try ab. In the last row, a
// case-insensitive option left over from the z alternative would let A match the subject's a when
// a smaller count is tried.
const StepCase kAtomic[] = {
    matchOf("(?>a+)b", "", "aaab", {{0, 4}}),
    noMatch("(?>a*)a", "", "aaa"),
    matchOf("(?>ab|a)c", "", "abc", {{0, 3}}),
    noMatch("(?>a|ab)c", "", "abc"),
    matchOf("(?>a)+b", "", "aab", {{0, 3}}),
    matchOf("(?>a){2}", "", "aaa", {{0, 2}}),
    noMatch("(?>a){2}", "", "ab"),
    matchOf("(?>a)+?a", "", "aaa", {{0, 2}}),
    matchOf("(?>a)*?b", "", "aab", {{0, 3}}),
    matchOf("(?>(a|b)+)c", "", "abc", {{0, 3}, {1, 1}}),
    matchOf("x(?>a*)*y", "", "xaay", {{0, 4}}),
    noMatch("(?>a)*(?:A|(?i)z)", "", "aa"),
};
INSTANTIATE_TEST_SUITE_P(Atomic, StepCases, ::testing::ValuesIn(kAtomic));

// The condition picks one branch, and failure there does not try the other. For "(a)?(?(1)b|c)" on
// "ac", position 0 fails both with a taken, which needs b, and without it, which needs c where a
// stands. Position 1 then matches c with the group unset, giving {1, 1}. A missing second branch
// matches the empty string.
const StepCase kConditionals[] = {
    matchOf("(a)?(?(1)b|c)", "", "ab", {{0, 2}, {0, 1}}),
    matchOf("(a)?(?(1)b|c)", "", "c", {{0, 1}, kUnset}),
    matchOf("(a)?(?(1)b|c)", "", "ac", {{1, 1}, kUnset}),
    noMatch("(a)?(?(1)b|c)", "", "ad"),
    matchOf("(?(?=a)ab|cd)", "", "cd", {{0, 2}}),
    matchOf("(?(?=a)ab|cd)", "", "ab", {{0, 2}}),
    noMatch("(?(?=a)ab|cd)", "", "ad"),
    matchOf("(a)?(?(1)b)c", "", "c", {{0, 1}, kUnset}),
    matchOf("(?(?<=a)b|c)", "", "ab", {{1, 1}}),
    matchOf("(?(?!a)b|a)", "", "a", {{0, 1}}),
};
INSTANTIATE_TEST_SUITE_P(Conditionals, StepCases, ::testing::ValuesIn(kConditionals));

// In multiline mode ^ holds after a newline only when text follows it, so "\n^" matches in "a\nb"
// but not in "a\n". \Z and a plain $ accept one final newline and no more. A repeated assertion
// may be skipped at zero repeats, which is why "a^*b" matches and "a^+b" does not.
const StepCase kAssertions[] = {
    matchOf("\\bab", "", "cab ab", {{4, 2}}),
    matchOf("ab\\b", "", "ab", {{0, 2}}),
    noMatch("\\b", "", ""),
    matchOf("\\Bb", "", "ab", {{1, 1}}),
    noMatch("\\Ba", "", "ab"),
    matchOf("a$", "", "a\n", {{0, 1}}),
    noMatch("a$", "", "a\nb"),
    matchOf("a$", "m", "a\nb", {{0, 1}}),
    noMatch("^b", "", "a\nb"),
    matchOf("^b", "m", "a\nb", {{2, 1}}),
    noMatch("\n^", "m", "a\n"),
    matchOf("\n^", "m", "a\nb", {{1, 1}}),
    matchOf("a\\Z", "", "a\n", {{0, 1}}),
    noMatch("a\\Z", "", "a\n\n"),
    noMatch("a\\z", "", "a\n"),
    matchOf("a\\z", "", "ba", {{1, 1}}),
    noMatch("\\Aa", "", "ba"),
    noMatch("\\Ga", "", "ba"),
    matchOf("\\Ga", "", "ab", {{0, 1}}),
    matchOf("$", "", "", {{0, 0}}),
    matchOf(".*b", "", "a\nxb", {{2, 2}}),
    matchOf("a^*b", "", "ab", {{0, 2}}),
    noMatch("a^+b", "", "ab"),
};
INSTANTIATE_TEST_SUITE_P(Assertions, StepCases, ::testing::ValuesIn(kAssertions));

// Backtracking gives back the unit the atom consumes. "(.*)(.)" on two U+00E9 characters returns
// two bytes and leaves {0, 2} and {2, 2}; "(\C*)(\C)" returns a single byte, even inside a
// character; "(\X+)(\X)" returns a whole three-byte cluster.
const StepCase kRepetition[] = {
    matchOf("a{2,3}", "", "aaaa", {{0, 3}}),
    noMatch("a{2,3}b", "", "ab"),
    matchOf("a*?b", "", "aaab", {{0, 4}}),
    matchOf("a+?", "", "aaa", {{0, 1}}),
    matchOf("a*", "i", "AaA", {{0, 3}}),
    matchOf("a*?B", "i", "aAb", {{0, 3}}),
    matchOf("(.*)(.)", "", "\xC3\xA9\xC3\xA9", {{0, 4}, {0, 2}, {2, 2}}),
    matchOf("(\\S*)(\\S)", "", "a\xE2\x82\xAC", {{0, 4}, {0, 1}, {1, 3}}),
    matchOf(".*x", "", "\xC3\xA9\xC3\xA9x", {{0, 5}}),
    matchOf("\\d+?5", "", "12345", {{0, 5}}),
    matchOf("\\w{2}?", "", "abc", {{0, 2}}),
    matchOf(".{2,}?", "", "\xC3\xA9\xC3\xA9\xC3\xA9", {{0, 4}}),
    matchOf("(\\x{e9}*)(\\x{e9})", "", "\xC3\xA9\xC3\xA9" "a", {{0, 4}, {0, 2}, {2, 2}}),
    matchOf("\\x{e9}+?a", "", "\xC3\xA9\xC3\xA9" "a", {{0, 5}}),
    matchOf("\\x{c9}+", "i", "\xC3\xA9\xC3\x89", {{0, 4}}),
    matchOf("(\\p{L}*)(\\p{L})", "", "\xC3\x80\xC3\x89" "a", {{0, 5}, {0, 4}, {4, 1}}),
    matchOf("\\p{Lu}+?a", "", "\xC3\x80\xC3\x89" "a", {{0, 5}}),
    matchOf("\\P{L}+", "", "12a", {{0, 2}}),
    matchOf("(\\X+)a", "", "e\xCC\x81" "a", {{0, 4}, {0, 3}}),
    matchOf("(\\X+)(\\X)", "", "e\xCC\x81" "a\xCC\x81", {{0, 6}, {0, 3}, {3, 3}}),
    matchOf("\\X+?a", "", "e\xCC\x81" "a", {{0, 4}}),
    matchOf("\\C+?\\n", "", "a\xC3\n", {{0, 3}}),
    matchOf("(\\C*)(\\C)", "", "\xC3\xA9", {{0, 2}, {0, 1}, {1, 1}}),
    matchOf("[a-c]*", "", "abcd", {{0, 3}}),
    matchOf("[a-c]*?c", "", "abcd", {{0, 3}}),
    matchOf("[^a]", "", "\xC3\xA9", {{0, 2}}),
    matchOf("[ab]{2}", "", "xaab", {{1, 2}}),
    noMatch("[ab]{3}", "", "xaax"),
    matchOf("([^x]*)(.)", "", "\xC3\xA9\xC3\xA9", {{0, 4}, {0, 2}, {2, 2}}),
    matchOf("[^x]{1,2}?\xC3\xA9", "", "\xC3\xA9\xC3\xA9", {{0, 4}}),
    matchOf("[\\d]+?x", "", "12x", {{0, 3}}),
    matchOf("x[ab]*y", "", "xababy", {{0, 6}}),
    noMatch("x[ab]+y", "", "xy"),
    matchOf("a{0}b", "", "ab", {{1, 1}}),
    matchOf("a{0,}", "", "aa", {{0, 2}}),
    // A failed lazy step leaves the match length as it found it.
    matchOf("(a*)(a+?)b", "", "aaab", {{0, 4}, {0, 2}, {2, 1}}),
    matchOf("(\\w*)([a-z]+?)1", "", "abc1", {{0, 4}, {0, 2}, {2, 1}}),
    // A literal that may be absent after a lazy repeat filters no count.
    matchOf("a*?b??", "", "acbb", {{0, 0}}),
    matchOf("\\w+?b?", "", "ba  ", {{0, 1}}),
    matchOf(".c+?a*?", "", "1ac1c1 a", {{1, 2}}),
    matchOf("a+?b{0,2}c", "", "aac", {{0, 3}}),
    matchOf("a+?b+c", "", "aabbc", {{0, 5}}),
    // Every count tries the rest with the options the step found, not
    // those a failed count left behind.
    noMatch("a*(?:A|(?i)z)", "", "aa"),
    noMatch("a*?(?:A|(?i)z)", "", "aa"),
    noMatch("\\C*(?:A|(?i)z)", "", "aa"),
    noMatch("[ab]*(?:A|(?i)z)", "", "aa"),
    matchOf("[ab]*?(?:c|(?i)z)", "", "Ac", {{1, 1}}),
    noMatch(".+?(?(?<=a)b|(?i:baa))", "", "cbcAb"),
};
INSTANTIATE_TEST_SUITE_P(Repetition, StepCases, ::testing::ValuesIn(kRepetition));

// Hand-built programs for what the compiler never emits.
TEST(HandBuiltPrograms, ZeroNodesMatchTheEmptyStringAtTheFirstPosition) {
    // The final 1 in the options is the first position tried, so the empty match is reported at 1
    // and not at 0.
    MatcherProgram program(std::vector<olk::RegexNode>{}, 1);
    const AttemptResult r = runAttempt(program, "abc", AttemptOptions{olk::kStartEverywhere, 0, 0, 1});
    ASSERT_EQ(r.outcome, olk::Matched);
    EXPECT_EQ(r.slots, (std::vector<Slot>{{1, 0}}));
}

TEST(HandBuiltPrograms, ClassOfZeroItemsMatchesNothingOrAnyCharacterWhenNegated) {
    // In a class node the first value is 0 for a plain class and -1 for a negated one, and the
    // second counts the item nodes that follow it. Here none follow.
    MatcherProgram plain({node(olk::NodeClass, 0, 0)}, 1);
    EXPECT_EQ(runAttempt(plain, "ab").outcome, olk::NoMatch);
    // With no items to exclude, the negated class takes one whole character, so both bytes of
    // U+00E9 are consumed and the length is 2.
    MatcherProgram negated({node(olk::NodeClass, -1, 0)}, 1);
    const AttemptResult r = runAttempt(negated, "\xC3\xA9");
    ASSERT_EQ(r.outcome, olk::Matched);
    EXPECT_EQ(r.slots, (std::vector<Slot>{{0, 2}}));
}

// A cluster item makes a class character as long as its cluster, so the
// greedy class step gives back whole class characters, not code points.
TEST(HandBuiltPrograms, AClassWithAClusterItemGivesBackWholeClassCharacters) {
    using olk::NodeGreedyRepeat;
    // In pattern notation this is a captured, greedy one-or-more run of a class holding a cluster
    // or z, followed by a dot. The 4 in the capture node counts the nodes before its end node: the
    // class, its two items and the repeat.
    MatcherProgram program({node(olk::NodeCapture, 1, 4, 1), node(olk::NodeClass, 0, 2), node(olk::NodeCluster),
                            node(olk::NodeChar, 'z'), node(NodeGreedyRepeat, 1, olk::kUnboundedRepeat),
                            node(olk::NodeGroupEnd, 1), node(olk::NodeShorthand, '.')},
                           2);
    // The run first takes a and the three-byte cluster, leaving nothing for the dot. Giving back
    // the whole cluster leaves the group at {0, 1}, and the dot takes just e, so the match is {0,
    // 2}. Giving back only the two-byte mark would have produced {0, 2} for the group and {0, 4}
    // for the match.
    const AttemptResult clusterLast = runAttempt(program, "a" "e\xCC\x81");
    ASSERT_EQ(clusterLast.outcome, olk::Matched);
    EXPECT_EQ(clusterLast.slots, (std::vector<Slot>{{0, 2}, {0, 1}}));
    // The same run in the other order: the last class character is now the single byte a, so only
    // one byte is returned and the group keeps the cluster, {0, 3}.
    const AttemptResult byteLast = runAttempt(program, "e\xCC\x81" "a");
    ASSERT_EQ(byteLast.outcome, olk::Matched);
    EXPECT_EQ(byteLast.slots, (std::vector<Slot>{{0, 4}, {0, 3}}));
}

TEST(HandBuiltPrograms, NodesThatAreNoStepOfTheirOwnFail) {
    // The casts give the braced list a single element type, which a range-for needs to deduce it.
    // Each kind is run as the program's only node, with no class or atom before it to belong to.
    for (uint32_t kind : {uint32_t(olk::NodeRange), uint32_t(olk::NodeGreedyRepeat), uint32_t(olk::NodeLazyRepeat),
                          uint32_t(0x1000001B), uint32_t(0)}) {
        MatcherProgram program({node(kind, 0, 5)}, 1);
        EXPECT_EQ(runAttempt(program, "ab").outcome, olk::NoMatch) << std::hex << kind;
    }
}

TEST(HandBuiltPrograms, AnOpenUpperBoundBehavesAsUnbounded) {
    MatcherProgram program({node(olk::NodeChar, 'a'), node(olk::NodeGreedyRepeat, 0, olk::kUnboundedRepeat)}, 1);
    // The subject is long so that an open bound mistaken for some small limit would show up as a
    // shorter slot 0.
    const AttemptResult r = runAttempt(program, std::string(5000, 'a'));
    ASSERT_EQ(r.outcome, olk::Matched);
    EXPECT_EQ(r.slots[0], (Slot{0, 5000}));
}

// Start modes and the first separator index.
TEST(AttemptLoop, StartModesChooseThePositionsTried) {
    MatcherProgram program("b");
    EXPECT_EQ(runAttempt(program, "ab", {olk::kStartAtFirstOnly}).outcome, olk::NoMatch);
    // Line starts here are 0 and 2. Position 0 holds a, so the match has to come from the position
    // after the newline.
    EXPECT_EQ(runAttempt(program, "a\nb", {olk::kStartAtLineStarts}).slots, (std::vector<Slot>{{2, 1}}));
    // The b stands at 1, which is inside the line, and the position after the final newline has no
    // character left to match.
    EXPECT_EQ(runAttempt(program, "ab\n", {olk::kStartAtLineStarts}).outcome, olk::NoMatch);
    EXPECT_EQ(runAttempt(program, "ab", {olk::kStartEverywhere}).slots, (std::vector<Slot>{{1, 1}}));
}

TEST(AttemptLoop, Utf8TextStepsOverWholeSequencesAndBytesTextOverBytes) {
    // "\C" matches any byte, so the first position tried after 0 is the answer.
    MatcherProgram program("\\C\\z");
    // In UTF-8 mode the positions tried are 0 and 2: from 0, \C takes one byte and \z fails at 1,
    // and from 2 there is no byte to take. In bytes mode position 1 is tried as well, where \C
    // takes the last byte and \z holds, giving {1, 1}.
    program.setTextFormat(olk::kTextFormatUtf8);
    EXPECT_EQ(runAttempt(program, "\xC3\xA9", {olk::kStartEverywhere, 0, 0, 0}).outcome, olk::NoMatch);
    program.setTextFormat(olk::kTextFormatBytes);
    EXPECT_EQ(runAttempt(program, "\xC3\xA9").slots, (std::vector<Slot>{{1, 1}}));
}

TEST(AttemptLoop, AMatchMayStartAtTheEndOfTheSubject) {
    // The loop has to run up to and including the subject's length: \z fails at 0 and 1 and holds
    // only at 2.
    MatcherProgram program("\\z");
    EXPECT_EQ(runAttempt(program, "ab").slots, (std::vector<Slot>{{2, 0}}));
}

TEST(AttemptLoop, AssertionsSeeTheTextBeforeTheFirstPositionTried) {
    MatcherProgram program("\\bb|(?<=a)c");
    // Starting at 1 does not make 1 the beginning of the text. The a at 0 is still seen, so there
    // is no word boundary before b, and in the next check the look-behind finds that a.
    EXPECT_EQ(runAttempt(program, "ab", {olk::kStartEverywhere, 0, 0, 1}).outcome, olk::NoMatch);
    EXPECT_EQ(runAttempt(program, "ac", {olk::kStartEverywhere, 0, 0, 1}).slots, (std::vector<Slot>{{1, 1}}));
}

TEST(AttemptLoop, RequireNonEmptyRejectsAnEmptyAlternative) {
    MatcherProgram program("a*|b");
    AttemptOptions how;
    how.requireNonEmpty = 1;
    // The first alternative matches nothing at position 0. With the option set that empty match is
    // refused and matching goes on to the second alternative, which takes b; without it the empty
    // match stands, as the next check shows.
    EXPECT_EQ(runAttempt(program, "b", how).slots, (std::vector<Slot>{{0, 1}}));
    EXPECT_EQ(runAttempt(program, "b").slots, (std::vector<Slot>{{0, 0}}));
}

TEST(AttemptLoop, TheFirstSeparatorIndexOnlySkipsAlternativesBeforeIt) {
    MatcherProgram program("\\Ax|y");
    // The 2 is the index of the separator node, which comes after the nodes for \A and x. Skipping
    // to it must still leave y reachable, here at position 1.
    EXPECT_EQ(runAttempt(program, "ay", {olk::kStartEverywhere, 2}).slots, (std::vector<Slot>{{1, 1}}));
}

// The compiler links the two ends of every group and chains its
// separators; a program without the links (as a hand-built one is)
// derives them and must run exactly alike:
// same outcome, slots, steps, budget and depth guard.
TEST(GroupLinks, ALinkedProgramRunsAsTheSameProgramUnlinked) {
    struct Case {
        const char* pattern;
        std::string subject;
    };
    // Each pattern needs a group or a separator, or the link count checked below stays at zero.
    // The two long subjects repeat a group hundreds of times, so even a small difference in cost
    // per iteration adds up in the step count.
    const Case cases[] = {
        {"^(x|y)*$", "xyyx"},
        {"(a|ab)(c|bcd)(d*)", "abcd"},
        {"(?:(a)|b)+?c", "abac"},
        {"(?i)(?:ab|(c))*d", "ABcABd"},
        {"(?=(a+))a*b\\1", "aaab"},
        {"(?<=(a))b|(?>(c+))d", "abcccd"},
        {"(a)?(?(1)b|c)+", "abbc"},
        {"((?:x|y)z?){2,3}", "xzyxz"},
        {"(?:ab|a)*$", std::string(1000, 'a')},
        {"^(?:(x)|y)*$", std::string(700, 'y')},
        {"(?:a|b(?:c|d|e)|f)*g", "abebdfbcg"},
        {"(?:(?=a|b)|c|(?:d|e))+f", "cdef"},
    };
    for (const Case& c : cases) {
        MatcherProgram linked(c.pattern);
        // Compiled a second time because the links are stripped in place, and the linked program
        // has to stay as the compiler made it.
        MatcherProgram unlinked(c.pattern);
        olk::RegexNode* nodes = unlinked.state()->nodes();
        int32_t links = 0;
        for (int32_t i = 0; i < unlinked.state()->header.nodeCount; ++i) {
            // A separator's link to the next one is held in extra, where zero means no link. Its
            // data field is still handled by the checks that follow.
            if (nodes[i].kind == olk::NodeAlternate && nodes[i].extra != 0) {
                nodes[i].extra = 0;
                ++links;
            }
            // Data on string and range-list nodes is not a group link, so it is kept: the two
            // programs must differ in their links and nothing else.
            if (nodes[i].data == nullptr || nodes[i].kind == olk::NodeString || nodes[i].kind == olk::NodeRangeList)
                continue;
            nodes[i].data = nullptr;
            ++links;
        }
        // Without this check the test could pass while proving nothing, since two programs that
        // never had links would run alike in any case.
        EXPECT_GT(links, 0) << c.pattern;
        const AttemptResult a = runAttempt(linked, c.subject);
        const AttemptResult b = runAttempt(unlinked, c.subject);
        EXPECT_EQ(a.outcome, b.outcome) << c.pattern;
        EXPECT_EQ(a.slots, b.slots) << c.pattern;
        // Steps, budget and depth guard are compared as well as the match, because deriving links
        // on the fly could find the same slots at a different cost and so reach the match limit at
        // a different point.
        EXPECT_EQ(a.steps, b.steps) << c.pattern;
        EXPECT_EQ(a.budgetAfter, b.budgetAfter) << c.pattern;
        EXPECT_EQ(a.depthGuard, b.depthGuard) << c.pattern;
        EXPECT_EQ(a.budgetRanOut, b.budgetRanOut) << c.pattern;
    }
}

}  // namespace
}  // namespace olktest
