/*
 * Runs the C++ layer on small literal inputs and compares the results with fixed answers, so an
 * expected value changes only when the behaviour does. The string helpers are called as free
 * functions, while the regex tests build an olk::Regex and read positions, lengths and groups from
 * the matches it returns. Compile failures are checked both as a thrown olk::Error and through the
 * status and offset that tryCompile fills in. Each test makes its own objects, so the tests can
 * run in any order; inside a test, repeated calls on one Regex check that no call changes the
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "olkch.hpp"

namespace {

TEST(CppStrings, FindReportsPositionsOrNothing) {
    EXPECT_EQ(olk::find("banana", 'n'), 2u);
    EXPECT_EQ(olk::rfind("banana", 'n'), 4u);
    // The two occurrences of "ana" overlap, at 1 and 3, so the backward search must not skip
    // positions already covered by another occurrence.
    EXPECT_EQ(olk::find("banana", "ana"), 1u);
    EXPECT_EQ(olk::rfind("banana", "ana"), 3u);
    // An empty needle counts as not found, unlike std::string::find, which would return 0.
    EXPECT_FALSE(olk::find("banana", "").has_value());
    EXPECT_FALSE(olk::find("banana", 'x').has_value());
    EXPECT_EQ(olk::findAnyOf("hello, world", ",;"), 5u);
    EXPECT_EQ(olk::findLastOf("a.b.c", "."), 3u);
}

TEST(CppStrings, CompareOrdersByBytesThenLength) {
    // Just the sign is checked; callers must not rely on the size of the difference.
    EXPECT_LT(olk::compare("abc", "abd"), 0);
    EXPECT_GT(olk::compare("abcd", "abc"), 0);
    EXPECT_EQ(olk::compare("abc", "abc"), 0);
    EXPECT_TRUE(olk::equalIgnoreCaseLatin("Hello", "hELLO"));
    EXPECT_FALSE(olk::equalIgnoreCaseLatin("Hello", "Hell"));
}

TEST(CppStrings, CaseSplitHashAndUtf) {
    EXPECT_EQ(olk::toLowerLatin("Hello, World!"), "hello, world!");
    EXPECT_EQ(olk::toUpperLatin("Hello, World!"), "HELLO, WORLD!");
    auto fields = olk::split("a,,b,", ',');
    // The empty field between the two commas is kept, but the trailing comma opens no fourth
    // field.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1], "");
    EXPECT_EQ(fields[2], "b");
    // (97 << 2) ^ (98 << 1) ^ 99 = 388 ^ 196 ^ 99 = 291.
    EXPECT_EQ(olk::hash("abc"), 291u);
    // 97 * 961 + 98 * 31 + 99 = 96354.
    EXPECT_EQ(olk::hashSJ2("abc"), 96354u);
    EXPECT_EQ(olk::hashMSCS("abc"), 193409669u);
    // 11 bytes become 8 units: C3 A9 gives the single unit 00E9, and the last four bytes give the
    // surrogate pair D83D DE00.
    std::string text = "h\xC3\xA9llo \xF0\x9F\x98\x80";
    std::u16string units = olk::toUtf16(text);
    EXPECT_EQ(units, u"h\u00E9llo \U0001F600");
    EXPECT_EQ(olk::toUtf8(units), text);
}

TEST(CppRegex, FindReturnsGroupsAndUnsetGroups) {
    olk::Regex re("(\\w+)@(\\w+)(x)?");
    std::string text = "mail bob@example now";
    auto m = re.find(text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->str(), "bob@example");
    EXPECT_EQ(m->position(), 5u);
    EXPECT_EQ((*m)[1], "bob");
    EXPECT_EQ(m->group(2), "example");
    // A group that took no part is nullopt, which keeps it distinct from a group that matched an
    // empty string.
    EXPECT_FALSE(m->matched(3));
    EXPECT_FALSE(m->group(3).has_value());
    EXPECT_FALSE(re.find("no address here"));
}

TEST(CppRegex, CompileErrorsCarryStatusAndOffset) {
    try {
        olk::Regex re("(ab");
        FAIL() << "compiled";
    } catch (const olk::Error& e) {
        EXPECT_EQ(e.status(), olk::Status::RegExpGroup);
        // Offset 3 is the end of the pattern, where the closing parenthesis is still missing; for
        // "a)b" below it is the stray parenthesis itself.
        EXPECT_EQ(e.offset(), 3);
        EXPECT_NE(std::string(e.what()).find("offset 3"), std::string::npos);
    }
    olk::Status status = olk::Status::Ok;
    int32_t offset = 0;
    EXPECT_FALSE(olk::Regex::tryCompile("a)b", "", status, offset));
    EXPECT_EQ(status, olk::Status::RegExpGroup);
    EXPECT_EQ(offset, 1);
    EXPECT_FALSE(olk::Regex::tryCompile("a", "q", status, offset));
    EXPECT_EQ(status, olk::Status::RegExpOption);
    EXPECT_TRUE(olk::Regex::tryCompile("a+", "i", status, offset));
}

TEST(CppRegex, MatchesIteratesLeftToRightIncludingEmptyMatches) {
    olk::Regex words("[a-z]+");
    std::vector<std::string> seen;
    std::string text = "one two  three";
    for (const olk::Match& m : words.matches(text)) seen.emplace_back(m.str());
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
    // Empty matches stand at 0, 1 and 2, the end of the subject included.
    EXPECT_EQ(olk::Regex("x*").matches("ab").size(), 3u);
    auto ms = words.matches(text);
    EXPECT_EQ(ms[2].position(), 9u);
}

TEST(CppRegex, ReplaceGrowsItsBufferAndSpanArray) {
    olk::Regex re("a", "g");
    std::string text(5000, 'a');
    std::string out = re.replace(text, "<$&$&>");
    // Each "a" turns into the four bytes "<aa>", so the output far outgrows the input.
    EXPECT_EQ(out.size(), 4u * 5000);
    EXPECT_EQ(out.substr(0, 10), "<aa><aa><a");
    olk::Regex first("(\\d+)");
    EXPECT_EQ(first.replace("x 12 y 34", "[$1]"), "x [12] y 34");
    EXPECT_EQ(first.replaceAll("x 12 y 34", "[$1]"), "x [12] y [34]");
    EXPECT_THROW(olk::Format("$"), olk::Error);
}

// matches() sees the whole subject as the global search does: "^", "\\b"
// and look-behind are judged against the real text before each match.
TEST(CppRegex, MatchesJudgeAssertionsAgainstTheWholeSubject) {
    // In "abab ab" the "ab" at 2 follows a word byte, so "\\bab" skips it. For "(?=b)|b" the empty
    // match at 1 is followed by a non-empty one at the same place: an empty match does not use up
    // its position.
    struct Case {
        const char* pattern;
        std::string subject;
        std::vector<std::pair<size_t, size_t>> expected;  // position, length
    } cases[] = {
        {"^a", "aaa", {{0, 1}}},
        {"\\bab", "abab ab", {{0, 2}, {5, 2}}},
        {"(?<=a)a", "aaa", {{1, 1}, {2, 1}}},
        {"(?=b)|b", "ab", {{1, 0}, {1, 1}}},
        {"x*", "", {{0, 0}}},
        {"x", "", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<size_t, size_t>> seen;
        for (const olk::Match& m : olk::Regex(c.pattern).matches(c.subject)) seen.emplace_back(m.position(), m.length());
        EXPECT_EQ(seen, c.expected) << c.pattern << " on " << c.subject;
    }
    auto ms = olk::Regex("(a)|(b)").matches("ab");
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0].group(1), "a");
    // Groups belong to their own match: the alternative not taken is unset, and nothing carries
    // over from the match before.
    EXPECT_FALSE(ms[0].group(2).has_value());
    EXPECT_FALSE(ms[1].group(1).has_value());
    EXPECT_EQ(ms[1].group(2), "b");
}

// The same object serves every call, so a global search made by replaceAll or matches must not
// stay switched on for a later replace.
TEST(CppRegex, ReplaceKeepsToTheFirstMatchAfterAReplaceAll) {
    olk::Regex re("a");
    EXPECT_EQ(re.replaceAll("aa", "b"), "bb");
    EXPECT_EQ(re.replace("aa", "b"), "ba");
    EXPECT_EQ(re.matches("aa").size(), 2u);
    EXPECT_EQ(re.replace("aa", "b"), "ba");
}

// A single replacement must not lose groups beyond its first span array.
TEST(CppRegex, ReplaceReachesEveryGroupOfALargePattern) {
    std::string pattern, subject, format;
    for (int g = 1; g <= 70; ++g) {
        pattern += "(.)";
        subject += static_cast<char>('0' + g % 10);
    }
    // Group g holds the digit g % 10, so $70 gives 0 and $69 gives 9. The "!" lies outside the
    // match and is copied as it stands.
    EXPECT_EQ(olk::Regex(pattern).replace(subject + "!", "[$70$69]"), "[09]!");
}

// The C function refuses an empty source; an empty subject still has the
// empty match a pattern may find there.
TEST(CppRegex, ReplaceOnAnEmptySubjectExpandsAnEmptyMatch) {
    EXPECT_EQ(olk::Regex("x*").replace("", "-"), "-");
    // The unset $1 and the empty $& add nothing, and the escaped x stands for itself.
    EXPECT_EQ(olk::Regex("(y)?").replaceAll("", "<$1$&\\x>"), "<x>");
    EXPECT_EQ(olk::Regex("x").replace("", "-"), "");
}

// A default-constructed view holds a null pointer; it is an empty string
// like any other.
TEST(CppApi, EmptyViewsWithoutStorageAreEmptyStrings) {
    const std::string_view none;
    EXPECT_FALSE(olk::find(none, 'a').has_value());
    EXPECT_FALSE(olk::find(none, "ab").has_value());
    // With no units to mix in, the hash is its start value. The C entry refuses a null source even
    // at length 0, so a null view needs care before that call.
    EXPECT_EQ(olk::hashMSCS(none), 5381u);
    EXPECT_EQ(olk::toUpperLatin(none), "");
    EXPECT_EQ(olk::toUtf8(std::u16string_view()), "");
    olk::Regex emptyMatch("x*");
    const auto m = emptyMatch.find(none);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->position(), 0u);
    EXPECT_EQ(emptyMatch.matches(none).size(), 1u);
    EXPECT_EQ(emptyMatch.replace(none, "-"), "-");
    EXPECT_FALSE(olk::Regex("a").find(none));
}

TEST(CppRegex, CopiesCompileTheirOwnObject) {
    olk::Regex a("b+", "i");
    olk::Regex b = a;
    // Matching "BB" shows that the copy took the "i" option along with the pattern.
    EXPECT_EQ(b.find("aBBc")->str(), "BB");
    EXPECT_EQ(a.find("abc")->str(), "b");
}

TEST(CppStatus, EveryStatusHasAMessage) {
    for (olk::Status s : {olk::Status::Ok, olk::Status::MatchLimit, olk::Status::SpansTruncated, olk::Status::BadGroupRef})
        EXPECT_NE(olk::statusMessage(s), "unknown status");
    EXPECT_TRUE(olk::isError(olk::Status::MatchLimit));
    // A status other than Ok need not be an error, so callers should ask isError instead of
    // comparing with Ok.
    EXPECT_FALSE(olk::isError(olk::Status::SpansTruncated));
}

}  // namespace
