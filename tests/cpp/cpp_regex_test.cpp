// The regular-expression members of the C++ layer against references built
// on the C interface, and the pieces around them (options, formats, escape).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cpp_regex_reference.h"
#include "olkch.hpp"

namespace {

using namespace std::string_view_literals;
using olk_test::Span;
using olk_test::Spans;

Spans spansOf(const olk::Match& m) {
    Spans spans;
    for (size_t i = 0; i < m.size(); ++i) {
        if (m.matched(i))
            spans.emplace_back(static_cast<int64_t>(m.position(i)), static_cast<int64_t>(m.length(i)));
        else
            spans.emplace_back(-1, -1);
    }
    return spans;
}

// Enough empty groups that a batch of the lazy range holds only four
// matches, so that the range starts batch after batch inside the subject.
std::string withSmallBatches(const std::string& pattern) {
    std::string wrapped = "(?:" + pattern + ")";
    for (int i = 0; i < 255; ++i) wrapped += "()";
    return wrapped;
}

std::string randomText(std::mt19937& rng, size_t length) {
    // ASCII words, spaces, newlines, a two-byte and a three-byte character,
    // and a lone lead byte and continuation byte.
    static const std::vector<std::string> pieces = {"a",  "b",  "ab", " ",   "\n", "_",
                                                    "1",  "x",  "é",  "€",   "\xC3", "\xA9"};
    std::string text;
    while (text.size() < length) text += pieces[rng() % pieces.size()];
    return text;
}

// Patterns with and without what a later start must see of the text
// before it, empty matches, groups, a leading wildcard and a byte escape.
const char* const kPatterns[] = {
    "a",        "ab|b",     "x*",        "a*",       "(a)|(b)",    "[ab]+",       "\\w+",       "(?:)",
    ".*a",      ".+b",      "(?:.*)x",   "a|",       "\\C",        "b?",          "é|€",        "(a)(b)?",
    "\\ba",     "a\\b",     "\\Bb",      "^a",       "^",          "$",           "\\Aa|b",     "\\Ga|x",
    "(?<=a)b",  "(?<!a)b",  "(?<=é)a*",  "\\b",      "(?m)^\\w",   "(?m)^$",      "\\b\\w*",    "(?=b)|b",
    "(?m)^a|(?-m:^b)",      "(?m:^)a",   "(?im)^a",  "^$",        "\\Qa^\\E\\b", "\\c\\\\bx",   "(?m)\\A\\w|^x",
};

class LazyRangeDifferential : public ::testing::TestWithParam<const char*> {};

// The lazy range gives exactly the matches of one global search of the
// whole subject, also when each batch holds only four matches.
TEST_P(LazyRangeDifferential, GivesTheMatchesOfOneWholeSubjectSearch) {
    std::mt19937 rng(7);
    for (const std::string& pattern : {std::string(GetParam()), withSmallBatches(GetParam())}) {
        for (const char* letters : {"", "m"}) {
            const olk::Regex re(pattern, std::string_view(letters));
            const auto slots = static_cast<int32_t>(re.groupCount() + 1);
            for (size_t length : {0, 1, 2, 7, 40, 300}) {
                const std::string subject = randomText(rng, length);
                const std::vector<Spans> expected = olk_test::globalMatches(pattern, letters, subject, slots).value();
                std::vector<Spans> lazy;
                for (const olk::Match& m : re.matchesIn(subject)) lazy.push_back(spansOf(m));
                std::vector<Spans> eager;
                for (const olk::Match& m : re.matches(subject)) eager.push_back(spansOf(m));
                ASSERT_EQ(lazy, expected) << pattern << " /" << letters << " on '" << subject << "'";
                ASSERT_EQ(eager, expected) << pattern << " /" << letters << " on '" << subject << "'";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, LazyRangeDifferential, ::testing::ValuesIn(kPatterns));

// A search from an offset finds the first match that starts there or later,
// with the whole subject as the context of ^, \A, \G, \b and \B.
TEST(CppRegexFindFrom, FindsTheFirstMatchStartingAtOrAfterTheOffset) {
    std::mt19937 rng(11);
    for (const char* pattern : kPatterns) {
      for (const char* letters : {"", "m"}) {
        const olk::Regex re(pattern, std::string_view(letters));
        if (std::string_view(pattern).find("(?<") != std::string_view::npos) continue;
        const auto slots = static_cast<int32_t>(re.groupCount() + 1);
        for (int round = 0; round < 4; ++round) {
            const std::string subject = randomText(rng, 60);
            const std::vector<Spans> starts = olk_test::matchesAtEveryStart(pattern, letters, subject, slots).value();
            // The places a search steps through: the empty pattern matches at each.
            const std::vector<Spans> boundaries = olk_test::matchesAtEveryStart("", "", subject, 1).value();
            for (const Spans& boundary : boundaries) {
                const auto from = static_cast<size_t>(boundary[0].first);
                std::optional<Spans> expected;
                for (const Spans& s : starts)
                    if (s[0].first >= static_cast<int64_t>(from)) {
                        expected = s;
                        break;
                    }
                const std::optional<olk::Match> found = re.find(subject, from);
                ASSERT_EQ(found.has_value(), expected.has_value()) << pattern << " from " << from << " in '" << subject << "'";
                if (found) {
                    ASSERT_EQ(spansOf(*found), *expected) << pattern << " from " << from << " in '" << subject << "'";
                }
            }
        }
      }
    }
}

TEST(CppRegexFindFrom, EdgesOfTheOffset) {
    const olk::Regex word("\\bab");
    const std::string text = "xab ab";
    EXPECT_EQ(word.find(text, 1)->position(), 4u);  // "ab" at 1 follows a word byte
    EXPECT_EQ(word.find(text, 4)->position(), 4u);
    EXPECT_FALSE(word.find(text, 5));
    EXPECT_FALSE(word.find(text, 6));
    EXPECT_FALSE(word.find(text, 7));  // past the end
    const olk::Regex start("^a");
    EXPECT_FALSE(start.find("aa"sv, 1));
    EXPECT_EQ(olk::Regex("^a", "m").find("a\na"sv, 1)->position(), 2u);
    EXPECT_EQ(olk::Regex("x*").find("ab"sv, 2)->position(), 2u);  // the empty match at the end
    // Look-behind may look any distance back, which a search that starts
    // later cannot show it.
    EXPECT_THROW(olk::Regex("(?<=a)b").find("ab"sv, 1), olk::Error);
    EXPECT_EQ(olk::Regex("(?<=a)b").find("ab"sv, 0)->position(), 1u);
}

TEST(CppRegexFullMatch, MatchesOnlyTheWholeSubjectTryingEveryWay) {
    struct Case {
        const char* pattern;
        const char* letters;
        std::string_view subject;
        bool whole;
    } cases[] = {
        {"a|ab", "", "ab", true},          // the second alternative, after the first falls short
        {"a|ab", "", "abc", false},
        {"a*", "", "", true},
        {"a", "", "", false},
        {"b", "", "ab", false},            // a match inside is not the whole
        {"(?>a|ab)", "", "ab", false},     // an atomic group does not go back
        {"A+", "i", "aaa", true},
        {"a$", "m", "a\n", false},
        {"a # comment", "x", "a", true},   // a comment at the end of the pattern
        {"\\Qa(", "", "a(", true},         // an open quote at the end
        {"é.", "", "é€", true},
    };
    for (const Case& c : cases) {
        const olk::Regex re(c.pattern, std::string_view(c.letters));
        const std::optional<olk::Match> m = re.fullMatch(c.subject);
        EXPECT_EQ(m.has_value(), c.whole) << c.pattern << " on " << c.subject;
        if (m) {
            EXPECT_EQ(m->length(), c.subject.size());
        }
    }
    const auto m = olk::Regex("(\\d+)-(\\d+)").fullMatch("12-345"sv);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(2), "345");
}

TEST(CppRegexGroups, GroupCountCountsCapturingGroupsOnly) {
    std::string many;
    for (int i = 0; i < 999; ++i) many += "(a)";
    struct Case {
        std::string pattern;
        size_t groups;
    } cases[] = {{"", 0}, {"abc", 0}, {"(a)(b(c))", 3}, {"(?:a)(?=b)(?>c)", 0}, {"(a)|(b)", 2},
                 {"x{0}(y)", 1}, {"\\(a\\)", 0}, {"[(]", 0}, {many, 999}};
    for (const Case& c : cases) EXPECT_EQ(olk::Regex(c.pattern).groupCount(), c.groups) << c.pattern;
    // The count does not depend on a match limit that stops every search.
    olk::Regex limited("(a)(b)");
    limited.setMatchLimit(0);
    EXPECT_EQ(limited.groupCount(), 2u);
}

// A replacement by a function gives what the equivalent format gives.
TEST(CppRegexReplace, ACallbackReplacesLikeTheEquivalentFormat) {
    std::mt19937 rng(5);
    for (const char* pattern : kPatterns) {
        const olk::Regex re(pattern);
        const olk::Regex once(pattern);
        for (size_t length : {0, 1, 9, 64}) {
            const std::string subject = randomText(rng, length);
            const auto bracket = [](const olk::Match& m) {
                std::string text(1, '[');
                return text.append(m.str()).append("]");
            };
            EXPECT_EQ(re.replaceAll(subject, bracket), re.replaceAll(subject, "[$&]")) << pattern << " on " << subject;
            EXPECT_EQ(once.replace(subject, bracket), once.replace(subject, "[$&]")) << pattern << " on " << subject;
        }
    }
    const olk::Regex all("(\\d+)", olk::Option::Global);
    EXPECT_EQ(all.replace("1 22 333", [](const olk::Match& m) { return std::to_string(m.length()); }), "1 2 3");
    EXPECT_EQ(olk::Regex("(\\d+)").replace("1 22", [](const olk::Match&) { return "n"; }), "n 22");
}

TEST(CppRegexEscape, AnEscapedTextMatchesItselfUnderEveryOption) {
    std::mt19937 rng(3);
    std::vector<std::string> texts = {"", "a.b*c", "\\E\\Q", "x{2}", "# not a comment", "tab\tnew\nline",
                                      "(?i)", "$1", "\\1\\x41\\", "[]^-"};
    for (int i = 0; i < 200; ++i) {
        std::string bytes;
        for (size_t n = rng() % 12; n > 0; --n) bytes += static_cast<char>(rng() % 256);
        texts.push_back(bytes);
    }
    for (const std::string& text : texts) {
        for (const char* letters : {"", "x", "s", "m", "i", "xsm"}) {
            const olk::Regex re(olk::escape(text), std::string_view(letters));
            EXPECT_TRUE(re.fullMatch(text)) << "escape of '" << text << "' /" << letters;
        }
        if (!text.empty()) {
            std::string other = text;
            other.back() = static_cast<char>(other.back() ^ 0x01);
            EXPECT_FALSE(olk::Regex(olk::escape(text)).fullMatch(other)) << text;
        }
    }
}

TEST(CppRegexOptions, TypedOptionsAndLettersAreTheSame) {
    const olk::Options typed = olk::Option::IgnoreCase | olk::Option::MultiLine;
    EXPECT_EQ(typed.letters(), "im");
    EXPECT_EQ(olk::Options::fromLetters("mi"), typed);
    EXPECT_FALSE(olk::Options::fromLetters("iq").has_value());
    EXPECT_EQ((olk::Option::Global | olk::Option::DotAll | olk::Option::Extended).letters(), "gsx");
    EXPECT_EQ(olk::Regex("a", "gix").options(), olk::Option::Global | olk::Option::IgnoreCase | olk::Option::Extended);
    const olk::Regex byFlags("^B", typed);
    const olk::Regex byLetters("^B", "im");
    EXPECT_EQ(byFlags.find("a\nb"sv)->position(), byLetters.find("a\nb"sv)->position());
    EXPECT_EQ(olk::Regex("a", olk::Option::Global).replace("aa", "b"), "bb");
    olk::Status status = olk::Status::Ok;
    int32_t offset = -1;
    EXPECT_FALSE(olk::Regex::tryCompile("a", "iq", status, offset));
    EXPECT_EQ(status, olk::Status::RegExpOption);
    EXPECT_EQ(offset, 0);
    EXPECT_TRUE(olk::Regex::tryCompile("a", olk::Option::DotAll, status, offset));
}

// The C functions read zero-terminated texts: a zero byte would end the
// pattern or format early without a word.
TEST(CppRegexText, AZeroByteInAPatternOrFormatIsRefused) {
    try {
        olk::Regex re("a\0b"sv);
        FAIL() << "compiled";
    } catch (const olk::Error& e) {
        EXPECT_EQ(e.status(), olk::Status::BadArg);
        EXPECT_EQ(e.offset(), 1);
    }
    olk::Status status = olk::Status::Ok;
    int32_t offset = -1;
    EXPECT_FALSE(olk::Regex::tryCompile("ab\0"sv, "", status, offset));
    EXPECT_EQ(status, olk::Status::BadArg);
    EXPECT_EQ(offset, 2);
    EXPECT_FALSE(olk::Regex::tryCompile("a", "i\0q"sv, status, offset));
    EXPECT_EQ(status, olk::Status::RegExpOption);
    EXPECT_THROW(olk::Format("$1\0$2"sv), olk::Error);
    EXPECT_TRUE(olk::Regex(olk::escape("a\0b"sv)).fullMatch("a\0b"sv));
}

TEST(CppRegexFormat, FormatsCopyAndMove) {
    olk::Format format("<$1>");
    const olk::Format copy = format;
    olk::Format moved = std::move(format);
    const olk::Regex re("(b)");
    EXPECT_EQ(re.replace("abc", copy), "a<b>c");
    EXPECT_EQ(re.replace("abc", moved), "a<b>c");
    moved = copy;
    EXPECT_EQ(moved.text(), "<$1>");
    std::vector<olk::Format> formats(3, copy);
    EXPECT_EQ(re.replaceAll("bb", formats[2]), "<b><b>");
}

TEST(CppRegexSettings, SettingsReachEveryForm) {
    olk::Regex re("(a+)+b");
    re.setMatchLimit(0);
    EXPECT_THROW(re.find("aab"sv), olk::Error);
    EXPECT_THROW(re.fullMatch("aab"sv), olk::Error);
    EXPECT_THROW(re.matchesIn("aab"sv).begin(), olk::Error);
    const olk::Regex copied = re;
    EXPECT_THROW(copied.find("aab"sv), olk::Error);
    re.setMatchLimit(10000);
    EXPECT_TRUE(re.find("aab"sv));
    olk::Regex empty("x*");
    EXPECT_EQ(empty.matches("é"sv).size(), 2u);  // at 0 and after the character
    empty.setTextFormat(false);
    EXPECT_EQ(empty.matches("é"sv).size(), 3u);  // at every byte
}

TEST(CppRegexRange, RangeWorksWithTheStandardRanges) {
    const olk::Regex digits("\\d+");
    const std::string text = "1 22 333 4444";
    std::vector<std::string> firstTwo;
    for (const olk::Match& m : digits.matchesIn(text) | std::views::take(2)) firstTwo.emplace_back(m.str());
    EXPECT_EQ(firstTwo, (std::vector<std::string>{"1", "22"}));
    EXPECT_EQ(std::ranges::distance(digits.matchesIn(text)), 4);
    const olk::MatchRange none = digits.matchesIn("none"sv);
    EXPECT_TRUE(none.begin() == none.end());
}

}  // namespace
