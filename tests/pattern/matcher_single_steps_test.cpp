// Single elements without a repeat (a literal, a string, a shorthand, the
// dot, a class) and the same elements with one, charged exactly as one
// matchNodes level per element charges them: outcome, capture slots, the
// run-out flag, the depth guard, the budget left and the steps of every
// attempt, at limits and guards around each point where the budget runs out.
//
// Each case's rows are folded into a digest recorded from the matcher that
// took every element in a nested call of its own; a digest that differs
// means some element is charged differently now.  The rows are printed on a
// mismatch so they can be compared with that matcher's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "pattern/matcher/match_context.h"
#include "pattern/matcher_support.h"

namespace {

using olktest::AttemptOptions;
using olktest::MatcherProgram;
using olktest::runAttempt;

struct SingleStepCase {
    const char* pattern;
    const char* options;
    std::vector<std::string> subjects;  // every prefix of a short one is searched too
    uint64_t digestUtf8;
    uint64_t digestBytes;
};

std::string repeated(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

// Limits from the first that runs the budget out at once up to the default;
// guards from none left upward.
constexpr int32_t kLimits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 17, 20, 24, 25, 40, 1000, 10000000};
constexpr int32_t kGuards[] = {-1, 0, 1, 2, 3, 4, 6, 9};

constexpr size_t kLongestPrefixed = 64;

uint64_t fold(uint64_t digest, const std::string& row) {
    for (const unsigned char c : row) digest = (digest ^ c) * 0x100000001b3ull;
    return (digest ^ '\n') * 0x100000001b3ull;
}

std::string rowOf(const std::string& subject, int32_t limit, int32_t guard, const olktest::AttemptResult& r) {
    std::ostringstream row;
    row << subject.size() << ' ' << limit << ' ' << guard << " -> " << r.outcome << ' ' << r.budgetRanOut << ' '
        << r.depthGuard << ' ' << r.budgetAfter << ' ' << r.steps;
    for (const olktest::Slot& s : r.slots) row << ' ' << s;
    return row.str();
}

// Runs every prefix of every subject at every limit and guard.
uint64_t digestOf(const SingleStepCase& c, int32_t format, std::string* rows) {
    MatcherProgram program(c.pattern, c.options);
    EXPECT_EQ(program.status(), olkResultOk) << c.pattern;
    program.setTextFormat(format);
    uint64_t digest = 0xcbf29ce484222325ull;
    for (const std::string& subject : c.subjects) {
        // A long subject is searched whole and one byte short.
        const size_t first = subject.size() > kLongestPrefixed ? subject.size() - 1 : 0;
        for (size_t length = first; length <= subject.size(); ++length) {
            const std::string text = subject.substr(0, length);
            for (const int32_t limit : kLimits) {
                program.setMatchLimit(limit);
                for (const int32_t guard : kGuards) {
                    AttemptOptions how;
                    how.depthGuard = guard;
                    const std::string row = rowOf(text, limit, guard, runAttempt(program, text, how));
                    digest = fold(digest, row);
                    *rows += row + '\n';
                }
            }
        }
    }
    return digest;
}

const std::vector<SingleStepCase>& cases() {
    static const std::vector<SingleStepCase> all = {
        // Literals one after another, with and without a repeat behind them.
        {"abc", nullptr, {"xxabcabd", "ababc"}, 0xa12447845f504dbbull, 0xa12447845f504dbbull},
        {"ab+c", nullptr, {"xabbbcabc", "abbb"}, 0xe0e7c22b080df92aull, 0xe0e7c22b080df92aull},
        {"ab?c", "i", {"xAcABcabd", "ABBC"}, 0x6f9f2b17e9b14b2aull, 0x6f9f2b17e9b14b2aull},
        {"aBc", "i", {"xAbCaBd", "abc"}, 0x504a23c85e5bf83aull, 0x504a23c85e5bf83aull},
        // A string node between other elements.
        {"x(?:y)foo.bar", nullptr, {"xyfooXbarxyfoo", "xyfo\xC3\xA9" "bar"}, 0xae438263b5f6e139ull, 0x3b911dbad0126133ull},
        {"(?i)stra\xC3\x9F" "e", nullptr, {"xSTRA\xC3\x9F" "E", "Stra\xC3\x9F"}, 0xc7c2fc8e75c2e86bull, 0x6cfc4b5b4272f32dull},
        // Shorthands and the dot, which fail an exhausted continuation.
        {"\\d\\d-\\d", nullptr, {"1x12-312-", "99-"}, 0xe9685ab5d7035479ull, 0xe9685ab5d7035479ull},
        {"a\\w\\s.", nullptr, {"aa b\xC3\xA9" "ab \xE2\x82\xAC", "a_\t"}, 0x7295366982ad6893ull, 0x7295366982ad6893ull},
        {"\\S\\W\\D.x", nullptr, {"\xC3\xA9!\xC3\xA9\xC3\xA9x", "a a ax"}, 0xfe958cc5ae46a6eaull, 0x8229283d1b7ad0b0ull},
        {"a.b*.", "s", {"a\nbb\xC3\xA9", "a\n"}, 0xbbb573660755d52bull, 0xbbb573660755d52bull},
        {"\\w.\\d+", nullptr, {"a\xE2\x82\xAC" "1234", "\xC3\xA9\xC3\xA9" "1"}, 0xd340b2f0aa7605c5ull, 0x472111839472dc11ull},
        // Classes, with a map and without one, case-blind and not.
        {"[a-c]x[^y]", nullptr, {"axyaxzbx\xC3\xA9", "cx"}, 0xe7c2cd01e94db2f4ull, 0xe7c2cd01e94db2f4ull},
        {"[a-z][0-9]+[a-z]", "i", {"A12bQ1", "z9"}, 0xd2dd9017fd8d3decull, 0xd2dd9017fd8d3decull},
        {"[\xC3\xA0-\xC3\xBF]a[\\x{100}-\\x{17F}k]", "i", {"\xC3\xA0" "aK\xC3\xBF" "a\xC4\x81", "\xC3\x80" "A"}, 0xa1fdbfdb284b9105ull, 0xd8a9dcde79d1bf19ull},
        {"\\p{Lu}[[:alpha:]]\\w", nullptr, {"Ab1Xy\xC3\xA9", "A"}, 0x40907602288726edull, 0x40907602288726edull},
        // A shorthand or dot, then classes, before the budget runs out.
        {".[a-c]b[x-z]", nullptr, {"\xC3\xA9" "cbz.abx", "zab"}, 0xf54d9020ddb54effull, 0x863800b15b59fe21ull},
        {"\\w[0-9]\\d[0-9][^a]", nullptr, {"a1234b99999", "x12"}, 0x83bade4f8e80c761ull, 0x83bade4f8e80c761ull},
        // Mixed kinds in one run, and runs that end in a construct.
        {"a[b-d]\\d.e(f|g)", nullptr, {"ab1xefac2\xC3\xA9" "eg", "ab1"}, 0xa40c1111ae4484e8ull, 0xa40c1111ae4484e8ull},
        {"(a)b\\1c", nullptr, {"xabacabac", "aba"}, 0xfe0f9de797ec1f26ull, 0xfe0f9de797ec1f26ull},
        {"a(?:bc|b)d$", "m", {"abd\nabcd", "abc"}, 0x7ce9d8022621cb84ull, 0x7ce9d8022621cb84ull},
        {"(?=ab)a.c|x\\dy", nullptr, {"abcx1y", "ab"}, 0xb9998b80ef09184bull, 0xb9998b80ef09184bull},
        {"^a(?i)b(?-i)c", nullptr, {"aBc", "abC"}, 0xa09b51bd01059effull, 0xa09b51bd01059effull},
        {"\\bab\\b.", nullptr, {"ab ab", "cab ab!"}, 0x3a836983f95a3ca7ull, 0x3a836983f95a3ca7ull},
        // Runs long enough for the work bound to be charged.
        {"\\w*.x", nullptr, {repeated("ab", 1300) + "x"}, 0xa2acb2d85dc0686full, 0xa2acb2d85dc0686full},
        {"[a-z]*a\\dz", nullptr, {repeated("a", 2600)}, 0xdfe66344452d752full, 0xdfe66344452d752full},
        {"a*abc", "i", {repeated("A", 2600) + "ab"}, 0x0075d0e49d0d85bdull, 0x0075d0e49d0d85bdull},
    };
    return all;
}

TEST(SingleSteps, EveryElementIsChargedAsOneNestedLevel) {
    const bool print = std::getenv("OLKCH_PRINT_STEP_DIGESTS") != nullptr;
    for (const SingleStepCase& c : cases()) {
        for (const int32_t format : {olk::kTextFormatUtf8, olk::kTextFormatBytes}) {
            std::string rows;
            const uint64_t digest = digestOf(c, format, &rows);
            const uint64_t recorded = format == olk::kTextFormatUtf8 ? c.digestUtf8 : c.digestBytes;
            if (print) std::printf("%s /%s format %d: 0x%016llx\n", c.pattern, c.options ? c.options : "", format,
                                   static_cast<unsigned long long>(digest));
            EXPECT_EQ(digest, recorded) << c.pattern << " format " << format << "\n" << rows.substr(0, 20000);
        }
    }
}

}  // namespace
