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
//
// The richer languages add atomic groups, look-behind, conditionals, inline
// options and (second language) UTF-8 text, with these differences kept out:
// - Groups captured inside a negative look-ahead that serves as a condition
//   are dropped here when the condition fails; PCRE2 keeps them.  Such
//   conditions hold no capturing group.
// - Literal bytes outside classes compare case-blind only for ASCII letters,
//   so under ignore case non-ASCII letters appear only as "\x{..}" and in
//   classes; folding is by simple lowercase, so subjects avoid letters whose
//   full case folding differs (U+0130, U+0131, final sigma).
// - "\X" cannot start at a combining mark here; subjects hold no marks.
// - Character data are those of Unicode 5.1; subjects use characters whose
//   properties have not changed since.
// - A quantifier binds to the last byte of a multi-byte literal, so such a
//   literal is quantified only inside "(?:...)".
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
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

// The pieces a generated pattern is made of.  `rich` adds atomic groups,
// look-behind, conditionals and inline options.
struct Language {
    std::vector<const char*> atoms;
    std::vector<const char*> consuming;  // atoms that always take a character
    std::vector<const char*> lookBehindBodies;
    std::vector<const char*> optionLetters;
    bool rich;
};

const Language kBasicLanguage{
    {"a", "b", "c", "ab", ".", "[ab]", "[^a]", "[a-c1]", "\\d", "\\w", "\\s", "\\W", "1", " "},
    {"a", "b", "c", ".", "[ab]", "[^a]", "\\d", "\\w", " "},
    {},
    {},
    false,
};

const Language kAsciiLanguage{
    {"a", "b", "c", "ab", ".", "[ab]", "[^a]", "[a-c1]", "\\d", "\\w", "\\s", "\\W", "1", " ", "A", "B",
     "[A-C]", "[^ab]", "\\ba", "(?i)a", "(?-i)A"},
    {"a", "b", "c", ".", "[ab]", "[^a]", "\\d", "\\w", " "},
    {"a|b", "ab|ba", "a\\b", "\\w\\W", ".|\\d", "(?:a|b)c", "(?:a)b", "(?i)ab|cd", "[ab]{2}"},
    {"i", "-i", "s", "m", "i-s"},
    true,
};

// Non-ASCII literals only where they are compared byte for byte, and no
// letter that folds differently in full case folding.
const Language kUtf8Language{
    {"a", "b", "A", "ab", ".", "[ab]", "[^a]", "\\d", "\\w", "\\s", "\\W", "\\x{e9}", "\\x{c9}",
     "\\x{436}", "\\x{4e2d}", "\\x{10400}", "[\xC3\xA9]", "[\xC3\xA0-\xC3\xBF]", "[^\xC3\xA9]",
     "[a-z\xC3\xA9]", "[\xD0\x80-\xD3\xBF]", "[\\x{100}-\\x{17f}]", "[\\p{L}]", "[^\\p{Lu}]", "\\p{L}",
     "\\p{Lu}", "\\p{Ll}", "\\P{L}", "\\p{Greek}", "\\p{Cyrillic}", "\\p{Han}", "\\p{Latin}", "\\pN",
     "\\p{Any}", "\\P{Latin}", "\\p{L&}", "\\X"},
    {"a", "b", ".", "[ab]", "[^a]", "\\d", "\\w", "\\x{e9}", "\\p{L}", "\\X", "[\xC3\xA9]"},
    {"a|b", "\\x{e9}|a", ".|\\d", "[\xC3\xA9" "a]", "\\p{L}", "a\\b", "\\w\\W", "ab|\\x{e9}.", "(?:a|b)c"},
    {"i", "-i", "s", "m", "i-s"},
    true,
};

// Non-ASCII literal text, compared byte for byte (no ignore case).
const std::vector<const char*> kUtf8Literals{"\xC3\xA9", "\xC3\x89", "\xD0\xB6", "\xD0\x96",
                                               "\xE4\xB8\xAD", "\xF0\x90\x90\x80", "a\xC3\xA9"};

// Patterns over the constructs whose meaning both engines share.
class PatternGenerator {
public:
    explicit PatternGenerator(uint32_t seed, const Language& language = kBasicLanguage)
        : random_(seed), language_(language) {}

    // Non-ASCII literals in the pattern text; only without ignore case.
    void allowUtf8Literals(bool allow) { utf8Literals_ = allow; }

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

    const char* choose(const std::vector<const char*>& items) {
        return items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    }

    std::string sequence(int depth, bool mustConsume) {
        std::string s;
        const int length = 1 + pick(3);
        for (int i = 0; i < length; ++i) s += piece(depth);
        if (mustConsume) s += choose(language_.consuming);
        return s;
    }

    static bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

    // Zero-width pieces and option settings take no quantifier.
    static bool takesNoQuantifier(const std::string& a) {
        return a[0] == '^' || a[0] == '$' || startsWith(a, "\\b") || startsWith(a, "\\B") || startsWith(a, "\\A") ||
               startsWith(a, "\\Z") || startsWith(a, "\\z") || startsWith(a, "\\G") || startsWith(a, "(?=") ||
               startsWith(a, "(?!") || startsWith(a, "(?<") || isOptionSetting(a);
    }

    // "(?i)", "(?-m)" and the like, alone or in front of an atom.
    static bool isOptionSetting(const std::string& a) {
        return a.size() > 3 && a[0] == '(' && a[1] == '?' && std::strchr("ims-", a[2]) != nullptr &&
               a.find(':') == std::string::npos;
    }

    // A multi-byte literal takes its quantifier as a whole.
    static std::string quantifiable(const std::string& a) {
        const bool multiByteLiteral = static_cast<unsigned char>(a[0]) >= 0x80 ||
                                      (a.size() > 1 && static_cast<unsigned char>(a[1]) >= 0x80);
        return multiByteLiteral ? "(?:" + a + ")" : a;
    }

    std::string piece(int depth) {
        const bool quantified = pick(3) == 0;
        std::string a = atom(depth, quantified);
        if (takesNoQuantifier(a) || !quantified) return a;
        a = quantifiable(a);
        static const char* const kQuantifiers[] = {"*", "+", "?", "{2}", "{1,3}", "{0,2}", "{2,}"};
        a += kQuantifiers[pick(7)];
        if (pick(3) == 0) a += "?";
        return a;
    }

    std::string atom(int depth, bool quantified) {
        static const char* const kAssertions[] = {"^", "$", "\\b", "\\B", "\\A", "\\Z", "\\z", "\\G"};
        const int kind = pick(depth < 2 ? (language_.rich ? 19 : 14) : 10);
        if (kind < 8) {
            if (utf8Literals_ && pick(4) == 0) return choose(kUtf8Literals);
            return choose(language_.atoms);
        }
        if (kind == 8) return kAssertions[pick(language_.rich ? 8 : 4)];
        if (kind == 9) return backReference();
        if (kind <= 11) return capture(depth, quantified);
        if (kind == 12) return "(?:" + alternation(depth + 1, quantified) + ")";
        if (kind == 13) return (pick(2) ? "(?=" : "(?!") + alternation(depth + 1) + ")";
        if (kind == 14) return "(?>" + alternation(depth + 1, quantified) + ")";
        if (kind == 15) return (pick(2) ? "(?<=" : "(?<!") + std::string(choose(language_.lookBehindBodies)) + ")";
        if (kind == 16) return conditional(depth, quantified);
        if (kind == 17)
            return "(?" + std::string(choose(language_.optionLetters)) + ":" + alternation(depth + 1, quantified) + ")";
        return "(?" + std::string(choose(language_.optionLetters)) + ")";
    }

    // A condition on a closed group or on a look-ahead; a negative one holds
    // no capturing group.
    std::string conditional(int depth, bool quantified) {
        std::string s;
        if (!closedGroups_.empty() && pick(2) == 0) {
            s = "(?(" + std::to_string(anyClosedGroup()) + ")";
        } else {
            const bool negative = pick(2) == 0;
            const bool outerNoCaptures = noCaptures_;
            noCaptures_ = negative;
            s = (negative ? "(?(?!" : "(?(?=") + sequence(depth + 1, false) + ")";
            noCaptures_ = outerNoCaptures;
        }
        s += sequence(depth + 1, quantified);
        // A missing branch is empty, and a quantified group's iterations must consume.
        if (quantified || pick(2) == 0) s += "|" + sequence(depth + 1, quantified);
        return s + ")";
    }

    std::string capture(int depth, bool quantified) {
        if (noCaptures_) return "(?:" + alternation(depth + 1, quantified) + ")";
        const int number = ++groups_;
        std::string s = "(" + alternation(depth + 1, quantified) + ")";
        closedGroups_.push_back(number);
        return s;
    }

    int anyClosedGroup() { return closedGroups_[static_cast<size_t>(pick(static_cast<int>(closedGroups_.size())))]; }

    std::string backReference() {
        if (closedGroups_.empty() || groups_ > 9) return "a";
        return "\\" + std::to_string(anyClosedGroup());
    }

    std::mt19937 random_;
    const Language& language_;
    bool utf8Literals_ = false;
    bool noCaptures_ = false;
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

std::string caseMixedSubjectFrom(std::mt19937& random) {
    static const char kBytes[] = "aabbcABC1 \n";
    std::string s;
    const int length = static_cast<int>(random() % 13);
    for (int i = 0; i < length; ++i) s += kBytes[random() % 12];
    return s;
}

std::string utf8SubjectFrom(std::mt19937& random) {
    static const char* const kCharacters[] = {"a",  "b",  "A", "\xC3\xA9", "\xC3\x89", "\xD0\xB6", "\xD0\x96",
                                              "\xE4\xB8\xAD", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", "\n", " ", "1",
                                              "x"};
    std::string s;
    const int length = static_cast<int>(random() % 10);
    for (int i = 0; i < length; ++i) s += kCharacters[random() % 14];
    return s;
}

#ifdef OLKCH_HAVE_PCRE2
// PCRE2's first match as spans; empty when there is none, nullopt-like
// status in `ok` when PCRE2 refused the pattern.
struct PcreResult {
    bool compiled;
    std::vector<olktest::Span> spans;
};

uint32_t pcreOptionsOf(const std::string& letters, bool utf8) {
    uint32_t options = utf8 ? PCRE2_UTF : 0;
    for (const char letter : letters) {
        if (letter == 'i') options |= PCRE2_CASELESS;
        if (letter == 'm') options |= PCRE2_MULTILINE;
        if (letter == 's') options |= PCRE2_DOTALL;
    }
    return options;
}

PcreResult pcreFirstMatch(const std::string& pattern, const std::string& subject, int groupCount,
                          uint32_t options = 0) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), options, &error,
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

// The same search without any prefilter.
olktest::FindResult plainSearch(OlkPatternState* state, const std::string& subject, int32_t capacity) {
    return olktest::findWith(state, subject, capacity, olk::PlanSource::NoPrefilters);
}

#ifdef OLKCH_HAVE_PCRE2
using SubjectSource = std::string (*)(std::mt19937&);

// Searches `patterns` generated patterns, each over four subjects, with
// option letters drawn from `optionChoices`, and compares every first
// match and its groups with PCRE2's.
void compareWithPcre2(PatternGenerator& generator, SubjectSource subjectFor, uint32_t subjectSeed,
                      const std::vector<const char*>& optionChoices, bool utf8, int patterns) {
    std::mt19937 subjects(subjectSeed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int compared = 0, limited = 0, mismatches = 0;
    for (int i = 0; i < patterns && std::chrono::steady_clock::now() < deadline; ++i) {
        const std::string pattern = generator.pattern();
        const std::string options = optionChoices[static_cast<size_t>(i) % optionChoices.size()];
        olktest::CompiledPattern ours(pattern.c_str(), options.c_str());
        ASSERT_EQ(ours.status(), olkResultOk) << pattern;
        const int groupCount = ours.state()->header.captureSlotCount - 1;
        for (int k = 0; k < 4; ++k) {
            const std::string subject = subjectFor(subjects);
            const PcreResult theirs = pcreFirstMatch(pattern, subject, groupCount, pcreOptionsOf(options, utf8));
            ASSERT_TRUE(theirs.compiled) << pattern;
            const olktest::FindResult mine = olktest::findAll(ours.state(), subject, groupCount + 1);
            EXPECT_EQ(mine, plainSearch(ours.state(), subject, groupCount + 1)) << pattern << " on " << subject;
            if (mine.status == olkResultMatchLimit) {
                ++limited;
                continue;
            }
            ++compared;
            if (mine.spans != theirs.spans && ++mismatches <= 20)
                ADD_FAILURE() << "pattern '" << pattern << "' /" << options << " subject \"" << subject
                              << "\"\n  olkch: " << mine << "\n  pcre2: " << olktest::FindResult{0, theirs.spans};
        }
    }
    EXPECT_EQ(mismatches, 0);
    std::printf("compared %d searches, %d skipped at the match limit\n", compared, limited);
    EXPECT_GT(compared, 1000);
}
#endif

TEST(SearchDifferential, FirstMatchAndGroupsAgreeWithPcre2) {
#ifndef OLKCH_HAVE_PCRE2
    GTEST_SKIP() << "PCRE2 (libpcre2-8) not found: differential check skipped";
#else
    PatternGenerator generator(20261230);
    compareWithPcre2(generator, subjectFrom, 7, {""}, false, 3000);
#endif
}

TEST(SearchDifferential, AtomicLookBehindConditionalAndOptionGroupsAgreeWithPcre2) {
#ifndef OLKCH_HAVE_PCRE2
    GTEST_SKIP() << "PCRE2 (libpcre2-8) not found: differential check skipped";
#else
    PatternGenerator generator(20261231, kAsciiLanguage);
    compareWithPcre2(generator, caseMixedSubjectFrom, 11, {"", "i", "m", "s", "", "im"}, false, 3000);
#endif
}

TEST(SearchDifferential, Utf8TextPropertiesAndFoldingAgreeWithPcre2) {
#ifndef OLKCH_HAVE_PCRE2
    GTEST_SKIP() << "PCRE2 (libpcre2-8) not found: differential check skipped";
#else
    PatternGenerator caseBlind(20270101, kUtf8Language);
    compareWithPcre2(caseBlind, utf8SubjectFrom, 13, {"", "i", "m", "s", "", "is"}, true, 2000);
    // Non-ASCII literal text is compared byte for byte, so no ignore case.
    Language literalLanguage = kUtf8Language;
    literalLanguage.optionLetters = {"s", "m", "-m"};
    PatternGenerator literals(20270102, literalLanguage);
    literals.allowUtf8Literals(true);
    compareWithPcre2(literals, utf8SubjectFrom, 17, {"", "m", "s"}, true, 2000);
#endif
}

}  // namespace
