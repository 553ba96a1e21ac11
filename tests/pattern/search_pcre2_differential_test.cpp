// Generated patterns and subjects searched by this library and by PCRE2,
// comparing the first match and its groups.
//
// Intended differences, kept out of the generated language:
// - "\s" here excludes the vertical tab; subjects contain no vertical tab.
// - Subjects are ASCII, so the UTF-8 stepping of this library and PCRE2's
//   byte mode try the same start positions.
// - Cases where this library reports the match limit are skipped (counted).
// - An iteration of a quantified group that matches the empty string ends the
//   repetition here, the remaining minimum counted as met; PCRE2 goes on
//   iterating.  Every alternative of a quantified group therefore ends with
//   an atom that consumes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "olkch.h"
#include "pattern/search/search.h"
#include "search_support.h"

#ifdef OLKCH_HAVE_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

namespace {

// Patterns over the constructs whose meaning both engines share.
class PatternGenerator {
public:
    explicit PatternGenerator(uint32_t seed) : random_(seed) {}

    std::string pattern() {
        groups_ = 0;
        closedGroups_.clear();
        return alternation(0);
    }

private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

    // With mustConsume every alternative ends with an atom that consumes.
    std::string alternation(int depth, bool mustConsume = false) {
        std::string s = sequence(depth, mustConsume);
        while (pick(4) == 0) s += "|" + sequence(depth, mustConsume);
        return s;
    }

    std::string sequence(int depth, bool mustConsume) {
        static const char* const kConsuming[] = {"a", "b", "c", ".", "[ab]", "[^a]", "\\d", "\\w", " "};
        std::string s;
        const int length = 1 + pick(3);
        for (int i = 0; i < length; ++i) s += piece(depth);
        if (mustConsume) s += kConsuming[pick(9)];
        return s;
    }

    std::string piece(int depth) {
        const bool quantified = pick(3) == 0;
        std::string a = atom(depth, quantified);
        const bool assertion = a[0] == '^' || a[0] == '$' || a.rfind("\\b", 0) == 0 || a.rfind("\\B", 0) == 0 ||
                               a.rfind("(?=", 0) == 0 || a.rfind("(?!", 0) == 0;
        if (assertion || !quantified) return a;
        static const char* const kQuantifiers[] = {"*", "+", "?", "{2}", "{1,3}", "{0,2}", "{2,}"};
        a += kQuantifiers[pick(7)];
        if (pick(3) == 0) a += "?";
        return a;
    }

    std::string atom(int depth, bool quantified) {
        static const char* const kAtoms[] = {"a", "b", "c", "ab", ".", "[ab]", "[^a]", "[a-c1]", "\\d", "\\w",
                                             "\\s", "\\W", "1", " "};
        static const char* const kAssertions[] = {"^", "$", "\\b", "\\B"};
        const int kind = pick(depth < 2 ? 14 : 10);
        if (kind < 8) return kAtoms[pick(14)];
        if (kind == 8) return kAssertions[pick(4)];
        if (kind == 9) return backReference();
        if (kind <= 11) return capture(depth, quantified);
        if (kind == 12) return "(?:" + alternation(depth + 1, quantified) + ")";
        return (pick(2) ? "(?=" : "(?!") + alternation(depth + 1) + ")";
    }

    std::string capture(int depth, bool quantified) {
        const int number = ++groups_;
        std::string s = "(" + alternation(depth + 1, quantified) + ")";
        closedGroups_.push_back(number);
        return s;
    }

    std::string backReference() {
        if (closedGroups_.empty() || groups_ > 9) return "a";
        return "\\" + std::to_string(closedGroups_[static_cast<size_t>(pick(static_cast<int>(closedGroups_.size())))]);
    }

    std::mt19937 random_;
    int groups_ = 0;
    std::vector<int> closedGroups_;
};

std::string subjectFrom(std::mt19937& random) {
    static const char kBytes[] = "aabbc1 \n";
    std::string s;
    const int length = static_cast<int>(random() % 13);
    for (int i = 0; i < length; ++i) s += kBytes[random() % 8];
    return s;
}

#ifdef OLKCH_HAVE_PCRE2
// PCRE2's first match as spans; empty when there is none, nullopt-like
// status in `ok` when PCRE2 refused the pattern.
struct PcreResult {
    bool compiled;
    std::vector<olktest::Span> spans;
};

PcreResult pcreFirstMatch(const std::string& pattern, const std::string& subject, int groupCount) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), 0, &error,
                                     &errorOffset, nullptr);
    if (code == nullptr) return PcreResult{false, {}};
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc =
        pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data, nullptr);
    PcreResult result{true, {}};
    if (rc > 0) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        for (int g = 0; g <= groupCount; ++g) {
            if (g >= rc || ovector[2 * g] == PCRE2_UNSET)
                result.spans.push_back({-1, -1});
            else
                result.spans.push_back(
                    {static_cast<int32_t>(ovector[2 * g]), static_cast<int32_t>(ovector[2 * g + 1] - ovector[2 * g])});
        }
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return result;
}
#endif

// The same search with the start-position filter off.
olktest::FindResult plainSearch(OlkPatternState* state, const std::string& subject, int32_t capacity) {
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(capacity));
    int32_t count = capacity;
    const uint8_t* text = olktest::bytesOf(subject);
    const OlkResult status = olk::searchPatternWith(text, static_cast<int32_t>(subject.size()), state, spans.data(),
                                                    &count, olk::GlobalSpans::GroupsOnly, false);
    if (status < 0) return olktest::FindResult{status, {}};
    return olktest::FindResult{status, olktest::spansAsOffsets(text, spans.data(), count)};
}

TEST(SearchDifferential, FirstMatchAndGroupsAgreeWithPcre2) {
#ifndef OLKCH_HAVE_PCRE2
    GTEST_SKIP() << "PCRE2 (libpcre2-8) not found: differential check skipped";
#else
    PatternGenerator generator(20261230);
    std::mt19937 subjects(7);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int compared = 0, limited = 0, mismatches = 0;
    for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < deadline; ++i) {
        const std::string pattern = generator.pattern();
        olktest::CompiledPattern ours(pattern.c_str(), "");
        ASSERT_EQ(ours.status(), olkResultOk) << pattern;
        const int groupCount = ours.state()->header.captureSlotCount - 1;
        for (int k = 0; k < 4; ++k) {
            const std::string subject = subjectFrom(subjects);
            const PcreResult theirs = pcreFirstMatch(pattern, subject, groupCount);
            ASSERT_TRUE(theirs.compiled) << pattern;
            const olktest::FindResult mine = olktest::findAll(ours.state(), subject, groupCount + 1);
            EXPECT_EQ(mine, plainSearch(ours.state(), subject, groupCount + 1)) << pattern << " on " << subject;
            if (mine.status == olkResultMatchLimit) {
                ++limited;
                continue;
            }
            ++compared;
            if (mine.spans != theirs.spans && ++mismatches <= 20)
                ADD_FAILURE() << "pattern '" << pattern << "' subject \"" << subject << "\"\n  olkch: " << mine
                              << "\n  pcre2: " << olktest::FindResult{0, theirs.spans};
        }
    }
    EXPECT_EQ(mismatches, 0);
    std::printf("compared %d searches, %d skipped at the match limit\n", compared, limited);
    EXPECT_GT(compared, 1000);
#endif
}

}  // namespace
