// Patterns whose backtracking explodes on a subject that almost matches,
// with such subjects, for the test of the work bound and its benchmark.
// Each subject is a unit repeated to n bytes and a tail that makes the
// pattern fail where it started; some patterns still have a true match
// later in the subject.
#pragma once

#include <cstdint>
#include <string>

namespace olktest {

inline constexpr int32_t kNoTrueMatch = -1;
inline constexpr int32_t kWholeSubject = -2;  // the true match is the whole subject

struct CatastrophicPattern {
    const char* name;     // a benchmark family name
    const char* pattern;  // compiled without options
    const char* unit;     // repeated (and cut) to n bytes
    const char* tail;
    // The first match the search would report with no bound on its work:
    // it starts trueFromEnd bytes before the subject's end and is
    // trueLength bytes long; kNoTrueMatch when there is none, kWholeSubject
    // when it is the whole subject.
    int32_t trueFromEnd;
    int32_t trueLength;

    std::string subject(int32_t n) const {
        std::string s;
        const std::string piece = unit;
        while (static_cast<int32_t>(s.size()) < n) s += piece;
        s.resize(static_cast<size_t>(n));
        return s + tail;
    }
};

inline constexpr CatastrophicPattern kCatastrophicPatterns[] = {
    // Nested quantifiers.
    {"WordGroupsAnchored", "^(\\w+\\s?)*$", "a", "!", kNoTrueMatch, 0},
    {"WordGroups", "(\\w+\\s?)*$", "a", "!", 0, 0},
    {"NestedPlus", "(x+x+)+y", "x", "!y", kNoTrueMatch, 0},
    {"NestedStar", "(a*)*b", "a", "!b", 1, 1},
    {"PlusOfPlusAnchored", "^(a+)+$", "a", "!", kNoTrueMatch, 0},
    {"LazyWordGroups", "^(\\w+?\\s*?)*$", "a", "!", kNoTrueMatch, 0},
    {"DottedNameBeforeAt", "^([a-z0-9]+\\.?)+@", "a", "!@", kNoTrueMatch, 0},
    {"RepeatedDotStar", "^(.*a){12}$", "a", "!", kNoTrueMatch, 0},
    // Overlapping alternatives inside a loop.
    {"SameTwice", "(a|a)*x", "a", "!x", 1, 1},
    {"OneOrTwo", "(a|aa)*$x", "a", "", kNoTrueMatch, 0},
    {"OptionalAlternative", "(?:a|a?)+b", "a", "!b", 1, 1},
    {"PairOrParts", "(a|b|ab)*c", "ab", "!c", 1, 1},
    // Back-references and look-arounds inside repeats.
    {"BackRefInLoop", "^(?:(a+)\\1?)+$", "a", "!", kNoTrueMatch, 0},
    {"LookAheadInLoop", "^(?:(?=\\w)\\w+)*$", "a", "!", kNoTrueMatch, 0},
    {"LookBehindInLoop", "^(?:\\w+(?<=a))*$", "a", "!", kNoTrueMatch, 0},
    // Polynomial: every start position walks the rest of the run and back.
    {"GiveBackEverywhere", "(\\w+)\\s", "a", "", kNoTrueMatch, 0},
};

// A long subject that a nested group repetition runs out of budget on.
inline constexpr CatastrophicPattern kLongAlternation = {"PairsToTheEnd", "(a|b)*c", "ab", "c", kWholeSubject, 0};
inline constexpr int32_t kLongAlternationLength = 1 << 20;

}  // namespace olktest
