/*
 * Checks which spans a search reports and that its shortcuts never change the answer. Table rows
 * give a pattern, options, subject and expected spans, and each row runs through several
 * parameterized tests: as compiled, with the shortcuts cleared, and under each plan source. Larger
 * sweeps compare prepared plans with a search without prefilters over many patterns, options, text
 * formats, budgets and instruction sets. The rest covers argument checks, the settings, the match
 * budget, the literal scanners and a text of the largest length.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <vector>

#include "olkch.h"
#include "pattern/pattern_state.h"
#include "pattern/search/literals.h"
#include "pattern/search/search.h"
#include "search_support.h"
#include "support/isa_scope.h"

using olktest::CompiledPattern;
using olktest::FindResult;
using olktest::findAll;
using olktest::Span;

namespace {

using namespace std::string_literals;

// The capacity counts spans, not matches. Text format 1 is UTF-8 and 0 is plain bytes. Expected
// spans are pairs of offset and length, and a group that took no part is {-1, -1}.
struct FindCase {
    const char* pattern;
    const char* options;
    std::string subject;
    int32_t capacity;
    int32_t textFormat;
    FindResult expected;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << "'" << c.pattern << "' /" << c.options << " on \"" << c.subject << "\" cap " << c.capacity << " format "
        << c.textFormat;
}

FindResult runCase(const FindCase& c) {
    CompiledPattern compiled(c.pattern, c.options);
    EXPECT_EQ(compiled.status(), olkResultOk) << c.pattern;
    // The format is stored in the compiled object, so it must be set before the search.
    olksRegExpSetFormat(c.textFormat, compiled.state());
    return findAll(compiled.state(), c.subject, c.capacity);
}

// Every row of the tables instantiated on this fixture runs through all of its TEST_P bodies, so a
// new row is also compared against plain matching.
class FindCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCases, ReportsStatusAndSpans) { EXPECT_EQ(runCase(GetParam()), GetParam().expected); }

// A single search reports the whole match first and then its groups. If the groups do not fit, the
// status says so and the spans that fit are still filled in. Finding nothing is a success with no
// spans. The subject's length is passed explicitly, so a zero byte is ordinary text; the s suffix
// keeps it in the string.
const FindCase kSingleSearch[] = {
    {"([a-z]+);", "i", "ab;CD;", 4, 1, {olkResultOk, {{0, 3}, {0, 2}}}},
    {"(a)(b)", "", "xab", 1, 1, {olkResultSpansTruncated, {{1, 2}}}},
    {"(a)(b)", "", "xab", 5, 1, {olkResultOk, {{1, 2}, {1, 1}, {2, 1}}}},
    {"(x)?b", "", "b", 4, 1, {olkResultOk, {{0, 1}, {-1, -1}}}},
    {"abc", "", "xxabxabc", 1, 1, {olkResultOk, {{5, 3}}}},
    {"abc", "", "ababab", 1, 1, {olkResultOk, {}}},
    {"", "", "", 1, 1, {olkResultOk, {{0, 0}}}},
    {"a", "", ""s, 1, 1, {olkResultOk, {}}},
    {"c", "", "ab\0c"s, 1, 1, {olkResultOk, {{3, 1}}}},
    {"b.c", "s", "ab\0c"s, 1, 1, {olkResultOk, {{1, 3}}}},
};
INSTANTIATE_TEST_SUITE_P(Single, FindCases, ::testing::ValuesIn(kSingleSearch));

// The earliest position wins whatever the order of the alternatives: "at|cat" finds "cat" at 3
// because "at" starts at 4. At one position the first alternative wins, so "a|ab" takes one byte
// of "ab" and "ab|a" takes two.
const FindCase kLiteralAlternatives[] = {
    {"cat|at", "", "concatenate", 1, 1, {olkResultOk, {{3, 3}}}},
    {"at|cat", "", "concatenate", 1, 1, {olkResultOk, {{3, 3}}}},
    {"ab|a", "", "ab", 1, 1, {olkResultOk, {{0, 2}}}},
    {"a|ab", "", "ab", 1, 1, {olkResultOk, {{0, 1}}}},
    {"dog|cow", "", "concatenate", 1, 1, {olkResultOk, {}}},
    {"CAT|dog", "i", "a Dog and a cat", 1, 1, {olkResultOk, {{2, 3}}}},
    {"x|yz|abc", "", "abcyzx", 1, 1, {olkResultOk, {{0, 3}}}},
};
INSTANTIATE_TEST_SUITE_P(LiteralAlternatives, FindCases, ::testing::ValuesIn(kLiteralAlternatives));

// A start anchor lets a search give up after the first position, or jump between line starts with
// "m", but just where the anchor is mandatory. In "^*a" and "^?a" it can be skipped and in "^b|a"
// it binds one alternative, so "ca" must still match at 1. "^+a" does need it. \A ignores "m".
const FindCase kAnchoring[] = {
    {"^a", "", "ba\na", 1, 1, {olkResultOk, {}}},
    {"^a", "m", "ba\na", 1, 1, {olkResultOk, {{3, 1}}}},
    {"^a", "g", "a\na", 4, 1, {olkResultOk, {{0, 1}}}},
    {"^a", "gm", "a\na\nba", 4, 1, {olkResultOk, {{0, 1}, {2, 1}}}},
    {"\\Aa", "gm", "a\na", 4, 1, {olkResultOk, {{0, 1}}}},
    {"\\Aa", "", "ba", 4, 1, {olkResultOk, {}}},
    {"^*a", "", "ba", 1, 1, {olkResultOk, {{1, 1}}}},
    {"^*a", "m", "ba", 1, 1, {olkResultOk, {{1, 1}}}},
    {"^?a", "gm", "ba\nca", 4, 1, {olkResultOk, {{1, 1}, {4, 1}}}},
    {"^+a", "gm", "ba\nab", 4, 1, {olkResultOk, {{3, 1}}}},
    {"^b|a", "", "ca", 1, 1, {olkResultOk, {{1, 1}}}},
    {"\\ba", "", "ba a", 1, 1, {olkResultOk, {{3, 1}}}},
    {".*b", "", "xa\nab", 1, 1, {olkResultOk, {{3, 2}}}},
};
INSTANTIATE_TEST_SUITE_P(Anchoring, FindCases, ::testing::ValuesIn(kAnchoring));

// With groups, a global search reports the groups alone: (a)(n) on "banana" gives four spans for
// two matches, none for the whole. A later match may be cut off by the capacity and the status
// stays Ok, but if the first match does not fit, the status reports truncation. After an empty
// match a non-empty one is tried at the same place, so "(?=b)|b" yields {1, 0} and then {1, 1}.
const FindCase kGlobalSearch[] = {
    {"a", "g", "banana", 8, 1, {olkResultOk, {{1, 1}, {3, 1}, {5, 1}}}},
    {"a", "g", "banana", 2, 1, {olkResultOk, {{1, 1}, {3, 1}}}},
    {"(a)(n)", "g", "banana", 3, 1, {olkResultOk, {{1, 1}, {2, 1}, {3, 1}}}},
    {"(a)(n)", "g", "banana", 1, 1, {olkResultSpansTruncated, {{1, 1}}}},
    {"(a)(n)", "g", "banana", 9, 1, {olkResultOk, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}}},
    {"x*", "g", "ab", 8, 1, {olkResultOk, {{0, 0}, {1, 0}, {2, 0}}}},
    {"x*", "g", "", 8, 1, {olkResultOk, {{0, 0}}}},
    {"a*", "g", "baa", 8, 1, {olkResultOk, {{0, 0}, {1, 2}, {3, 0}}}},
    {"a|ab", "g", "abab", 8, 1, {olkResultOk, {{0, 1}, {2, 1}}}},
    {"cat|at", "g", "concat at", 8, 1, {olkResultOk, {{3, 3}, {7, 2}}}},
    {"(?=b)|b", "g", "ab", 8, 1, {olkResultOk, {{1, 0}, {1, 1}}}},
    // The try for a non-empty match after an empty one sees the whole text.
    {"\\w*?\\b", "g", "ab", 8, 1, {olkResultOk, {{0, 0}, {0, 2}, {2, 0}}}},
    {"x*|a$", "g", "ab", 8, 1, {olkResultOk, {{0, 0}, {1, 0}, {2, 0}}}},
    {"x*|a(?!b)", "g", "ab", 8, 1, {olkResultOk, {{0, 0}, {1, 0}, {2, 0}}}},
    {"x*|ab", "g", "abab", 8, 1, {olkResultOk, {{0, 0}, {0, 2}, {2, 0}, {2, 2}, {4, 0}}}},
    {"z", "g", "banana", 8, 1, {olkResultOk, {}}},
};
INSTANTIATE_TEST_SUITE_P(Global, FindCases, ::testing::ValuesIn(kGlobalSearch));

// Cuts and jumps that would move where matching may look.
const FindCase kShortcutSafety[] = {
    {"(?=.*z)a", "", "az", 1, 1, {olkResultOk, {{0, 1}}}},
    {"(?!.*z)a", "", "az", 1, 1, {olkResultOk, {}}},
    {"(?(?=.*z)a|b)c", "", "ac_bc_z", 1, 1, {olkResultOk, {{0, 2}}}},
    {"$\n", "", "a\nb", 1, 1, {olkResultOk, {}}},
    {"\\Z\n", "", "a\nb", 1, 1, {olkResultOk, {}}},
    {"$\n", "", "a\n", 1, 1, {olkResultOk, {{1, 1}}}},
    {"xB", "i", "xbyy", 1, 1, {olkResultOk, {{0, 2}}}},
    {"bc(?<=abc)", "", "abc", 1, 1, {olkResultOk, {{1, 2}}}},
    {"(?>\\w+a{1,2})+b", "", "ababxba", 1, 1, {olkResultOk, {}}},
    {"\xA9", "", "\xC3\xA9", 1, 1, {olkResultOk, {}}},
    {"\xA9", "", "\xC3\xA9", 1, 0, {olkResultOk, {{1, 1}}}},
    {"\xA9\xC3|zz", "", "\xC3\xA9\xC3", 1, 1, {olkResultOk, {}}},
    {"\xA9\xC3|zz", "", "\xC3\xA9\xC3", 1, 0, {olkResultOk, {{1, 2}}}},
    {"\xC3\xA9", "", "a\xC3\xA9", 1, 1, {olkResultOk, {{1, 2}}}},
};
// The rows differing just in text format show where a match may start: 0xA9 alone is found at
// offset 1 of the bytes C3 A9 in format 0, but not in UTF-8, where that offset lies inside a
// character.
INSTANTIATE_TEST_SUITE_P(ShortcutSafety, FindCases, ::testing::ValuesIn(kShortcutSafety));

// In UTF-8 text an empty match moves the search on by a whole character.
const FindCase kEmptyMatchSteps[] = {
    {"x*", "g", "\xC3\xA9", 8, 1, {olkResultOk, {{0, 0}, {2, 0}}}},
    {"x*", "g", "\xC3\xA9", 8, 0, {olkResultOk, {{0, 0}, {1, 0}, {2, 0}}}},
    {"x*", "g", "a\xE2\x82\xAC", 8, 1, {olkResultOk, {{0, 0}, {1, 0}, {4, 0}}}},
    {"x*", "g", "\xC3(", 8, 1, {olkResultOk, {{0, 0}, {1, 0}, {2, 0}}}},
    {"x*|\xC3", "g", "\xC3\xA9", 8, 1, {olkResultOk, {{0, 0}, {0, 1}, {2, 0}}}},
};
// Behind "a" the three bytes E2 82 AC are stepped over together, giving empty matches at 0, 1 and
// 4. A lead byte without its continuation, as in C3 followed by "(", counts as one byte.
INSTANTIATE_TEST_SUITE_P(EmptyMatchSteps, FindCases, ::testing::ValuesIn(kEmptyMatchSteps));

// Every shortcut the compiler prepared must give what plain matching gives.
TEST_P(FindCases, ShortcutsGiveThePlainResult) {
    const FindCase& c = GetParam();
    CompiledPattern plain(c.pattern, c.options);
    olksRegExpSetFormat(c.textFormat, plain.state());
    // Both fields are cleared after compiling and before the search, so that this object has no
    // jump and no required literal to rely on.
    plain.state()->header.searchShortcut = olk::kShortcutNone;
    plain.state()->header.requiredLiteral = olk::kNoRequiredLiteral;
    EXPECT_EQ(runCase(c), findAll(plain.state(), c.subject, c.capacity));
}

TEST(FindArguments, AreCheckedInOrderBeforeAnythingIsWritten) {
    CompiledPattern compiled("a", "");
    CompiledPattern foreign("a", "");
    foreign.state()->header.marker = 0;
    const uint8_t text[] = "a";
    // Rows with several faults at once fix the order of the checks: null pointers first, then a
    // negative length, then a span capacity below 1, and the pattern marker last. The first row
    // has both a null text and length -1 and must report the null pointer.
    struct Case {
        const uint8_t* src;
        int32_t len;
        OlkPatternState* state;
        bool spans;
        bool count;
        int32_t capacity;
        OlkResult expected;
    } cases[] = {
        {nullptr, -1, compiled.state(), true, true, 1, olkResultNullPtr},
        {text, 1, nullptr, true, true, 1, olkResultNullPtr},
        {text, 1, compiled.state(), false, true, 1, olkResultNullPtr},
        {text, 1, compiled.state(), true, false, 1, olkResultNullPtr},
        {text, -1, foreign.state(), true, true, 0, olkResultNegativeLength},
        {text, 1, foreign.state(), true, true, 0, olkResultSize},
        {text, 1, compiled.state(), true, true, -3, olkResultSize},
        {text, 1, foreign.state(), true, true, 1, olkResultNotPattern},
    };
    for (const Case& c : cases) {
        // The lengths of 77 show whether a refused call wrote a span.
        OlkMatchSpan spans[2] = {{text, 77}, {text, 77}};
        int32_t count = c.capacity;
        EXPECT_EQ(olksRegExpFind_8u(c.src, c.len, c.state, c.spans ? spans : nullptr, c.count ? &count : nullptr),
                  c.expected);
        EXPECT_EQ(count, c.capacity);
        EXPECT_EQ(spans[0].len, 77);
    }
}

TEST(FindSettings, SettersStoreCheckedValuesWithoutTestingTheMarker) {
    CompiledPattern compiled("a", "");
    EXPECT_EQ(compiled.state()->header.matchLimit, 10000);
    EXPECT_EQ(compiled.state()->header.textFormat, 1);
    // The setters must still work on an object whose marker is gone.
    compiled.state()->header.marker = 0;
    // The rows build on one another, since they share one object: a refused value leaves what an
    // earlier row stored. After 2 is accepted as a limit and refused as a format, -1 is refused as
    // both, so the limit stays 2 and the format stays 1.
    struct Case {
        int32_t value;
        OlkResult limitStatus;
        int32_t limitAfter;
        OlkResult formatStatus;
        int32_t formatAfter;
    } cases[] = {
        {0, olkResultOk, 0, olkResultOk, 0},   {1, olkResultOk, 1, olkResultOk, 1},
        {2, olkResultOk, 2, olkResultBadArg, 1}, {-1, olkResultNegativeLength, 2, olkResultBadArg, 1},
        {77, olkResultOk, 77, olkResultBadArg, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(olksRegExpSetMatchLimit(c.value, compiled.state()), c.limitStatus) << c.value;
        EXPECT_EQ(compiled.state()->header.matchLimit, c.limitAfter) << c.value;
        EXPECT_EQ(olksRegExpSetFormat(c.value, compiled.state()), c.formatStatus) << c.value;
        EXPECT_EQ(compiled.state()->header.textFormat, c.formatAfter) << c.value;
    }
    EXPECT_EQ(olksRegExpSetMatchLimit(5, nullptr), olkResultNullPtr);
    // A null object is reported before the value is judged; 7 would otherwise be a bad argument.
    EXPECT_EQ(olksRegExpSetFormat(7, nullptr), olkResultNullPtr);
}

// A result decided while the budget was cut short is never reported.
TEST(FindMatchLimit, RunningOutOfBudgetAnywhereReportsTheLimit) {
    const std::string longRun = std::string(300, 'c');
    // Each pattern with the long run is tried with a budget that is too small and one that
    // suffices. The negative lookahead matters most: if running out inside it counted as "does not
    // match", the assertion would hold and a false match would be reported. Even a single "a"
    // cannot be matched with a limit of 3.
    struct Case {
        const char* pattern;
        const char* options;
        std::string subject;
        int32_t limit;
        OlkResult expected;
    } cases[] = {
        {"[a-c]+", "", longRun, 100, olkResultMatchLimit},
        {"[a-c]+", "", longRun, 4000, olkResultOk},
        {"[a-c]+", "g", "ab " + longRun, 100, olkResultMatchLimit},
        {"[a-c]+", "g", "ab " + longRun, 4000, olkResultOk},
        {"(?![a-c]+x)c", "", longRun + "x", 100, olkResultMatchLimit},
        {"(?![a-c]+x)c", "", longRun + "x", 4000, olkResultOk},
        {"a", "", "a", 3, olkResultMatchLimit},
        {"a", "g", "a", 0, olkResultMatchLimit},
    };
    for (const Case& c : cases) {
        // The limit is stored in the object, so each row compiles its own.
        CompiledPattern compiled(c.pattern, c.options);
        olksRegExpSetMatchLimit(c.limit, compiled.state());
        EXPECT_EQ(findAll(compiled.state(), c.subject, 8).status, c.expected) << c.pattern << " limit " << c.limit;
    }
}

TEST(FindSpans, PointIntoTheCallersTextAndStopAtTheCapacity) {
    CompiledPattern compiled("(a)|(b)", "g");
    const std::string subject = "ab";
    OlkMatchSpan spans[5];
    // The array has one element more than the capacity passed below; that last one must keep its
    // 99.
    for (OlkMatchSpan& s : spans) s = OlkMatchSpan{nullptr, 99};
    int32_t count = 4;
    ASSERT_EQ(olksRegExpFind_8u(olktest::bytesOf(subject), 2, compiled.state(), spans, &count), olkResultOk);
    // Two matches with two groups each fill the four spans. The first match sets group 1 and
    // leaves group 2 as null and -1; the second does the reverse, so "b" at offset 1 is in the
    // last span.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(spans[0].ptr, olktest::bytesOf(subject));
    EXPECT_EQ(spans[1].ptr, nullptr);
    EXPECT_EQ(spans[1].len, -1);
    EXPECT_EQ(spans[3].ptr, olktest::bytesOf(subject) + 1);
    EXPECT_EQ(spans[4].len, 99);
}

}  // namespace

namespace {

// Compiles a new object for each call, so nothing one plan source leaves behind can affect the
// next.
FindResult searchWithPlan(const FindCase& c, olk::PlanSource source) {
    CompiledPattern compiled(c.pattern, c.options);
    olksRegExpSetFormat(c.textFormat, compiled.state());
    return olktest::findWith(compiled.state(), c.subject, c.capacity, source);
}

TEST_P(FindCases, EveryPlanGivesThePlainResult) {
    // The search without prefilters is the reference for all plan sources.
    const FindResult plain = searchWithPlan(GetParam(), olk::PlanSource::NoPrefilters);
    for (olk::PlanSource source : olktest::kPlanSources)
        EXPECT_EQ(searchWithPlan(GetParam(), source), plain) << olktest::planSourceName(source);
}

// Searches every subject with each plan, each plan in an object of its own
// that serves all the subjects, and expects the plain result throughout.
void expectEveryPlanGivesThePlainResult(const char* pattern, const char* options, int32_t format, int32_t limit,
                                        const std::vector<std::string>& subjects) {
    // Three objects from the same pattern: two for the plans under test and one for the reference.
    CompiledPattern stored(pattern, options), madeNow(pattern, options), plain(pattern, options);
    ASSERT_EQ(stored.status(), olkResultOk) << pattern;
    const std::pair<CompiledPattern*, olk::PlanSource> runs[] = {
        {&stored, olk::PlanSource::Stored}, {&madeNow, olk::PlanSource::MadeNow}};
    // The limit has to be the same for all three, because the comparison includes the status:
    // running out of budget is a result that must agree as well.
    for (CompiledPattern* compiled : {&stored, &madeNow, &plain}) {
        olksRegExpSetFormat(format, compiled->state());
        olksRegExpSetMatchLimit(limit, compiled->state());
    }
    for (const std::string& subject : subjects) {
        const FindResult expected = olktest::findWith(plain.state(), subject, 8, olk::PlanSource::NoPrefilters);
        // Repeats the comparison for each instruction set this machine can run, against a
        // reference computed once for the subject.
        for (olktest::Isa isa : olktest::runnableIsas()) {
            // Held in a named variable so that it lasts through both searches of this pass; a
            // temporary would be destroyed at the end of its statement.
            const olktest::IsaScope kernels(isa);
            for (const auto& [compiled, source] : runs)
                EXPECT_EQ(olktest::findWith(compiled->state(), subject, 8, source), expected)
                    << olktest::planSourceName(source) << ", " << olktest::isaName(isa) << " kernels: '" << pattern
                    << "' /" << options << " format " << format << " limit " << limit << " on \"" << subject << "\"";
        }
    }
}

// Programs whose first bytes the filter works out, over subjects with
// multi-byte characters, stray continuation bytes and line ends.
TEST(StartFilter, EveryPatternAndSubjectGivesThePlainResult) {
    // Where a hex escape is followed by a letter such as "a", the literal is split in two, because
    // the escape would otherwise take that letter as a further hex digit.
    const char* const patterns[] = {
        "[\\w.+-]+@\\w+",  "[a-c]+x",     "\\d+",         "(?:ab|cd)+e", "(a|b?)c",     "(?i)AB|x",
        "a(?i)b|C",        "[^a]b",       "\\W\\w",       "\\s*x",       "(?:x|)y",     "(\\d)\\1",
        "\\bab",           "[\xC3\xA9]x", "\xC3\xA9|\xA9", "\xA9" "a",      "[\x80-\xBF]", "\\S+",
        ".a",              "(?:(?:1|2)3){2}", "[a-z]+ing", "\\w+://\\S+",  "x{0}y",      "(?=a)ab",
        "\\p{Greek}+",      "\\p{L}\\d",      "\\x{E9}a",       "[\\p{Lu}x]b",  "\\P{L}",
        "\\b(\\w+) \\1\\b", "\\b\\w", "\\b[ab]+c",     "[a-z]+ing",   "[a-c]+bc",    "\\w+\\d",
        "[^x]+ax",          "[a-c]{1,2}c",   "(?:\\d{1,3}\\.){3}\\d{1,3}", "[ab]{2}c",  "\\w{2,3}:",
        "(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)",
        "(\\d|ab)x",      "\\d(?:ab|c)d",  ".*x*",  ".*x?a",  "[a-c]+x?",  "[a-c]+x*b",
        ".*",              ".*ab",        ".+b.*",        ".*\nx",      "(?:.*)cd",    ".*ing|x",
        "ab|cd|x",         "ab|a|abc",    "sing|ing|in",  "x\\d+|ab|yz", "AB|ab|b",    "\xC3\xA9|e|\xCE\xBB",
        "\xA9|a",          "ab|(c)",      "b\\w|ab\\b",  "12|3|Xb|\xB5\xC3",
    };
    // These are shared by all patterns, so a subject written for one of them also tests the others
    // where it was not meant to match.
    const std::vector<std::string> subjects = {"", "ab cd abe cdcde x@y.z", "aaab1cx 12 34", "\xC3\xA9x \x80\xA9" "a b\n\nab",
                                    "The SINGing 12:xyz://q", "yy xy 11 22 23 1323 ab\tx", "ACB cab AB", "ab\n\nxab\n", "\n", "1.2.3.4 12.34.56.789 255.255.0.1 1234.5.6.7 9.9.9 abx 1x 1abd 2cd abc bac ab:c", "sing singing bing ab ab abab cc aab abc", "\xCE\xBB\xCF\x8C\xCE\xB3 a1 \xC3\xA9" "a Xb \xB5\xC3"};
    // Each pattern runs with seven option strings in both text formats.
    for (const char* pattern : patterns)
        for (const char* options : {"", "g", "i", "gi", "gs", "m", "gim"})
            for (int32_t format : {0, 1}) expectEveryPlanGivesThePlainResult(pattern, options, format, 10000, subjects);
}

}  // namespace

namespace {

// A position the filter skips is one where the plain loop fails; it must
// also be one where the plain loop could not have run out of budget.
TEST(StartFilter, KeepsARunOutBudgetVisible) {
    // The two loops extend one string, giving a pattern with 15 optional items and another with
    // 40. There is much to work through before "b" is compared, even where no match can begin, so
    // skipping such a start could hide a run-out budget.
    std::string optionalPrefix;
    for (int i = 0; i < 15; ++i) optionalPrefix += "a?";
    const std::string shortNullableLead = optionalPrefix + "b";
    for (int i = 15; i < 40; ++i) optionalPrefix += "a?";
    const std::string nullableLead = optionalPrefix + "b";
    // More digits than a bounded repeat of 60 or 64 can take at once, so one attempt has many ways
    // to divide the run before it fails.
    const std::string digits(130, '1');
    struct Case {
        std::string pattern;
        std::string subject;
        int32_t limit;
    } cases[] = {
        {nullableLead, "c", 300},
        {nullableLead, "ccab", 300},
        {shortNullableLead, "c", 256},
        {"(?:(?:(?:a?)))b", "c", 256},
        {"(?:(?:(?:(?:(?:a?)?)?)?)?)?b", "cc", 256},
        {"[0-9]{1,60}[0-9]{1,60}X.", digits, 400},
        {"[0-9]{1,60}[0-9]{1,60}X.", digits + "X", 400},
        {"[0-9]{1,60}[0-9]{1,60}X.", digits, 760},
        {"(?:[0-9]{1,64}){1,64}X.", digits, 1000},
        {"(?:[0-9]{1,8}){1,30}X.", digits, 600},
        // Near the end of the text the needle rules out every attempt left,
        // but only where each would have failed within its budget.
        {"\\d+x", digits, 300},
        {"\\d+x", digits + "y", 1000},
        {"[\\w.]+@y", digits + "@", 640},
        {"[a-c]+(?:x|y)?z", std::string(70, 'a') + "x", 400},
    };
    // Each subject gets a call of its own because the limits are tuned to the single row.
    for (const Case& c : cases)
        for (const char* options : {"", "g"})
            expectEveryPlanGivesThePlainResult(c.pattern.c_str(), options, 1, c.limit, {c.subject});
}

}  // namespace

namespace {

// The filter against the plain attempt loop where its skips are riskiest:
// assertions that look at the bytes before a skip target, case-blind and
// multi-line programs, both text formats, the global search with its retry
// after an empty match, and budgets just above the filter's margin, over
// long class runs and lines that an attempt could run out of budget on.
TEST(StartFilter, AssertionsOptionsAndBudgetsGiveThePlainResult) {
    // Word boundaries and lookbehinds read the byte before the position where an attempt starts,
    // so a skip that lands on the right place must still see the text in front of it.
    const char* const patterns[] = {
        "\\bab",       "\\b\\w+ing\\b", "\\b[a-c]+x", "a(?<=\\ba)",    "[a-c]+(?<=c)x", "\\w+(?<!b)x",
        "x(?<=ax)",    "\\d(?<=1)\\d",   "\\w$",       "b(?m)$",         "AB",            "[A-C]+X",
        "\\bING",      "(?i)ab|x",      "x*",         "(?=b)|b",        "[ab]*",         "[a-c]{1,2}c",
        "\\d{1,3}\\.\\d", "(?:ab|cd)x",    "\\w{2,3}:",   "[a-c]+x",        "\\w+@",         "[^ ]+ing",
        ".*x",         ".*ing",         ".+b",        ".*\\bab",        "\xC3\xA9x",     "[\xC3\xA9]+b",
        "\\p{L}+x",     "\\s+\\n",        "[a-c]+\\b",   "\\Bb+x",         "ab|x|ING",       "ab\\b|b|x\\w",
        "\\w+@x",       "[a-c]+(?:x|y)?z", "[\\d.]+\\.c", "a\\s*b+c",
    };
    // Longer than the limits of 252 and 256 used below, so that an attempt over the run can
    // exhaust them, while 10000 leaves ample room.
    const std::string run(300, 'a');
    // The long runs come with the needle directly behind them, behind a different byte, or on a
    // later line, so that skips have to cross both failed runs and line ends.
    const std::vector<std::string> subjects = {
        "",
        "xab ab_ab abing ING cab x",
        "ab" + run + "x",
        run + "c" + run + "cx",
        "a\nab\n\nxb\nc ax\n",
        "AB ab Ab CAX cax 12.3 1.2 11 ab: abcd:",
        "\xC3\xA9x \xA9x \xC3\xA9\xC3\xA9" "b \xCE\xBB\xCE\xBBx",
        std::string(280, 'b') + "\n" + run + "ing\n" + run + "x",
        " \n\t\n" + std::string(270, ' ') + "\n",
    };
    // A limit of 252 leaves a budget just below the filter's margin, 256 one
    // right at it.
    for (const char* pattern : patterns)
        for (const char* options : {"", "g", "i", "m", "gim"})
            for (int32_t format : {0, 1})
                for (int32_t limit : {252, 256, 300, 10000})
                    expectEveryPlanGivesThePlainResult(pattern, options, format, limit, subjects);
}

}  // namespace

namespace {

// Runs of class bytes before a literal the class never takes, around the
// longest run the filter skips unseen (256 bytes, or less with a small
// budget), with characters of two bytes that may or may not belong to the
// class, and the needle near the end of the text.
TEST(StartFilter, RunsNearTheLongestSkippedRunGiveThePlainResult) {
    std::vector<std::string> subjects;
    // The lengths gather on both sides of 208 and 256, where a mistake of one byte in the skipped
    // distance would show.
    for (int length : {1, 2, 200, 207, 208, 209, 254, 255, 256, 257, 300}) {
        const std::string run(static_cast<size_t>(length), 'a');
        subjects.push_back("zz " + run + ":x");
        // The first run is followed by a space instead of the needle, so an attempt there fails
        // and the search must go on to the second run.
        subjects.push_back(run + " " + run + ":y@a.b");
        subjects.push_back("\xC3\xA9" + run + ":x" + run);
        // Puts the two-byte character in the middle of the run: length 255 becomes 127 bytes, the
        // character and 128 bytes. Whether the class takes it decides where a match can start.
        subjects.push_back(run.substr(0, run.size() / 2) + "\xC3\xA9" + run.substr(run.size() / 2) + ":x");
        // Ends the text with the needle, leaving nothing behind it for patterns that want one more
        // character.
        subjects.push_back(run + "@");
    }
    // The doubled backslashes hand the escapes to the pattern compiler as text instead of placing
    // raw bytes in the class.
    for (const char* pattern : {"[a-c]+:x", "\\w+:\\w", "[\\w.]+@\\w", "[a\\xC3\\xA9]+:x", "\\d+\\.\\d"})
        for (const char* options : {"", "g"})
            for (int32_t format : {0, 1})
                for (int32_t limit : {300, 1000, 1088, 10000})
                    expectEveryPlanGivesThePlainResult(pattern, options, format, limit, subjects);
}

}  // namespace

namespace {

// Case-blind literal search against a plain scan over every text of up to
// six bytes drawn from letters of both cases and a byte that only looks
// like a case pair ('@' and '`' differ by 0x20 too).
TEST(LiteralSearch, CaseBlindFirstAndLastAgreeWithAPlainScan) {
    const char alphabet[] = {'a', 'A', 'b', '@', '`'};
    // Folds just a to z, so '`' keeps its value and does not become '@'.
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; };
    // The caller makes sure that the literal fits at the given position; there is no bounds check
    // here.
    const auto same = [&](const std::string& text, size_t at, const std::string& lit) {
        for (size_t i = 0; i < lit.size(); ++i)
            if (fold(text[at + i]) != fold(lit[i])) return false;
        return true;
    };
    // "`a" starts with a byte that has no case, and "aa" can overlap itself.
    for (const std::string lit : {"a", "Ab", "`a", "aa"}) {
        const olk::LiteralBytes literal{olktest::bytesOf(lit), static_cast<int32_t>(lit.size())};
        // There are 5 to the power of length texts of each length, from one empty text up to 15625
        // of six bytes. Together with the inner loop each of them is visited once.
        for (int length = 0, texts = 1; length <= 6; ++length, texts *= 5)
            for (int code = 0; code < texts; ++code) {
                std::string text;
                // Reads the code as a number in base 5, lowest digit first. For length 2, code 7
                // gives digits 2 and 1, which is the text "bA".
                for (int i = 0, rest = code; i < length; ++i, rest /= 5) text += alphabet[rest % 5];
                // Minus one stands for no occurrence, the same value the scanners return.
                int32_t first = -1, last = -1;
                // Written as a sum because text.size() - lit.size() would wrap around when the
                // text is shorter than the literal.
                for (size_t at = 0; at + lit.size() <= text.size(); ++at)
                    if (same(text, at, lit)) {
                        // The first hit is kept and the last is overwritten, so overlapping hits
                        // count: "aa" in "aaa" gives 0 and 1.
                        if (first < 0) first = static_cast<int32_t>(at);
                        last = static_cast<int32_t>(at);
                    }
                const uint8_t* bytes = olktest::bytesOf(text);
                EXPECT_EQ(olk::findFirstLiteral(bytes, length, literal, true), first) << lit << " in " << text;
                EXPECT_EQ(olk::findLastLiteral(bytes, length, literal, true), last) << lit << " in " << text;
            }
    }
}

}  // namespace

namespace {

// A text of the largest length, INT32_MAX bytes: zero pages mapped on
// demand, so only the pages written cost memory.
class LargestText {
public:
    static constexpr int32_t kLength = INT32_MAX;
    LargestText() {
        // MAP_NORESERVE asks the system not to set swap space aside for the full 2 GiB, most of
        // which is never written.
        void* p = mmap(nullptr, static_cast<size_t>(kLength), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // MAP_FAILED is not a null pointer, so it is translated to give callers and the destructor
        // one simple test.
        bytes_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    }
    ~LargestText() {
        if (bytes_ != nullptr) munmap(bytes_, static_cast<size_t>(kLength));
    }
    // The object owns the mapping; a copy would unmap the same range a second time.
    LargestText(const LargestText&) = delete;
    LargestText& operator=(const LargestText&) = delete;
    uint8_t* bytes() const { return bytes_; }

private:
    uint8_t* bytes_;
};

// Literal alternatives bound each later search by the best occurrence so
// far plus the literal's length, which passes INT32_MAX at the very end.
TEST(FindLargestText, LiteralAlternativeAtTheLastByte) {
    LargestText text;
    if (text.bytes() == nullptr) GTEST_SKIP() << "2 GiB of address space could not be mapped";
    // Every other byte is zero, so the match can be nowhere but at offset 2147483646. Adding the
    // three bytes of "bcd" to that gives 2147483649, which no longer fits a signed 32-bit integer.
    text.bytes()[LargestText::kLength - 1] = 'a';
    CompiledPattern compiled("a|bcd", "");
    // The screen of the stored plan, and the plain scan of each literal.
    for (olk::PlanSource source : {olk::PlanSource::Stored, olk::PlanSource::NoPrefilters}) {
        // Both are set anew for each plan, so a result from the first search cannot pass for one
        // of the second.
        OlkMatchSpan span{nullptr, 0};
        int32_t count = 1;
        ASSERT_EQ(olk::searchPatternWith(text.bytes(), LargestText::kLength, compiled.state(), &span, &count,
                                         olk::GlobalSpans::GroupsOnly, source),
                  olkResultOk);
        // Checked before the span, which holds nothing useful if no match was reported.
        ASSERT_EQ(count, 1) << olktest::planSourceName(source);
        EXPECT_EQ(span.ptr, text.bytes() + LargestText::kLength - 1) << olktest::planSourceName(source);
        EXPECT_EQ(span.len, 1);
    }
}

}  // namespace
