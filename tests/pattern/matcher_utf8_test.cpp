// Malformed UTF-8 stays visible to the matcher: a value past U+10FFFF
// (F4 90..BF ..), a lead byte F5..F7 and every five- and six-byte form are
// read byte by byte, each byte as its own malformed character, exactly like
// any other bad sequence.  A well-formed U+10FFFF and encoded surrogates are
// still one character each.
#include <gtest/gtest.h>

#include <string>

#include "olkch.h"
#include "pattern/search_support.h"

namespace olktest {
namespace {

struct Utf8Case {
    const char* pattern;
    const char* options;
    std::string subject;
    int32_t textFormat;
    FindResult expected;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << "'" << c.pattern << "' /" << c.options << " format " << c.textFormat << " on";
    for (unsigned char b : c.subject) *os << ' ' << std::hex << static_cast<int>(b) << std::dec;
}

class Utf8Cases : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Cases, GiveTheirSpans) {
    const Utf8Case& c = GetParam();
    CompiledPattern compiled(c.pattern, c.options);
    ASSERT_EQ(compiled.status(), olkResultOk);
    ASSERT_EQ(olksRegExpSetFormat(c.textFormat, compiled.state()), olkResultOk);
    EXPECT_EQ(findAll(compiled.state(), c.subject, 8), c.expected);
}

const std::string kPastTheRange = "\xF4\x90\x80\x80";  // would be U+110000
const std::string kLeadF5 = "\xF5\x80\x80\x80";
const std::string kFiveBytes = "\xF8\x88\x80\x80\x80";
const std::string kSixBytes = "\xFC\x84\x80\x80\x80\x80";
const std::string kLastCodePoint = "\xF4\x8F\xBF\xBF";  // U+10FFFF
const std::string kSurrogate = "\xED\xA0\x80";          // U+D800

const Utf8Case kCases[] = {
    // "." and the other character steps take one byte of a malformed form.
    {"^.$", "", kPastTheRange, 1, {olkResultOk, {}}},
    {"^.{4}$", "", kPastTheRange, 1, {olkResultOk, {{0, 4}}}},
    {".", "g", kLeadF5, 1, {olkResultOk, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}}},
    {"^.{5}$", "", kFiveBytes, 1, {olkResultOk, {{0, 5}}}},
    {"^.{6}$", "", kSixBytes, 1, {olkResultOk, {{0, 6}}}},
    {"\\W", "g", kPastTheRange, 1, {olkResultOk, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}}},
    {"[^a]", "", kPastTheRange, 1, {olkResultOk, {{0, 1}}}},
    // No code point past U+10FFFF is read, so none matches.
    {"\\x{110000}", "", kPastTheRange, 1, {olkResultOk, {}}},
    {"[\\x{10000}-\\x{1FFFFF}]", "", kPastTheRange, 1, {olkResultOk, {}}},
    {"[\\x{10000}-\\x{1FFFFF}]", "", kLastCodePoint, 1, {olkResultOk, {{0, 4}}}},
    // A property or class item sees each malformed byte as U+0080..U+00FF.
    {"\\p{Ll}", "", kPastTheRange, 1, {olkResultOk, {{0, 1}}}},  // F4 read as U+00F4
    {"\\P{L}", "", kPastTheRange, 1, {olkResultOk, {{1, 1}}}},   // 90 read as U+0090
    {"[\\x{F4}]", "", kPastTheRange, 1, {olkResultOk, {{0, 1}}}},
    {"[\\x80-\\xBF]", "", kPastTheRange, 1, {olkResultOk, {{1, 1}}}},
    // Start positions and empty matches step by one byte through the form.
    {"x*", "g", kPastTheRange, 1, {olkResultOk, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}},
    {"(?<=^.)", "", kPastTheRange, 1, {olkResultOk, {{1, 0}}}},
    // Well-formed neighbours are unchanged.
    {"^.$", "", kLastCodePoint, 1, {olkResultOk, {{0, 4}}}},
    {"^.$", "", kSurrogate, 1, {olkResultOk, {{0, 3}}}},
    {"x*", "g", kLastCodePoint, 1, {olkResultOk, {{0, 0}, {4, 0}}}},
    {"\\X", "", "e\xCC\x81" + kPastTheRange, 1, {olkResultOk, {{0, 3}}}},
};
INSTANTIATE_TEST_SUITE_P(MalformedForms, Utf8Cases, ::testing::ValuesIn(kCases));

// The compiler reads a pattern's own bytes by the same rule: a malformed
// form in a class is its bytes, each standing for U+0080..U+00FF.
TEST(Utf8Patterns, AMalformedFormInAClassIsItsBytes) {
    CompiledPattern compiled(("[" + kPastTheRange + "]").c_str(), "");
    ASSERT_EQ(compiled.status(), olkResultOk);
    EXPECT_EQ(findAll(compiled.state(), kPastTheRange, 4), (FindResult{olkResultOk, {{0, 1}}}));
    EXPECT_EQ(findAll(compiled.state(), "\xC3\xB4", 4), (FindResult{olkResultOk, {{0, 2}}}));  // U+00F4
    CompiledPattern behind(("(?<=" + kPastTheRange + ")a").c_str(), "");
    ASSERT_EQ(behind.status(), olkResultOk);
    EXPECT_EQ(findAll(behind.state(), kPastTheRange + "a", 4), (FindResult{olkResultOk, {{4, 1}}}));
}

}  // namespace
}  // namespace olktest
