// The patterns the regular-expression benchmarks search for, and the texts
// they search: the whole corpus, each of its lines, or short subjects cut
// from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct RegexCase {
    const char* name;
    const char* pattern;
    bool ignoreCase;
    bool needsUnicode;   // \p{...}: PCRE2 and Hyperscan need their UTF modes; std::regex and Boost cannot run it
    bool backReference;  // RE2 and Hyperscan cannot run it
    bool literalSet;     // only literals, none overlapping another: Hyperscan's match ends count the matches
    const char* replacement;  // non-null: a global replacement with "$&" (whole text only)
};

extern const RegexCase kRegexCases[];
extern const size_t kRegexCaseCount;

enum class RegexMode { WholeText, PerLine, Short16, Short32, Short100 };
inline constexpr RegexMode kRegexModes[] = {RegexMode::WholeText, RegexMode::PerLine, RegexMode::Short16,
                                            RegexMode::Short32, RegexMode::Short100};

// The benchmark family of a mode: "Regex", "RegexLine", "RegexShort16", ...
const char* regexFamily(RegexMode mode);

// The corpus, about 4 MiB.
const std::string& regexCorpus();

// The subjects one benchmark iteration searches, one search each: the whole
// corpus, its lines (without the line feed), or subjects of 16, 32 or 100
// bytes (a few bytes less where a UTF-8 character would be cut) taken at
// even intervals.
struct RegexSubjects {
    std::vector<std::string_view> items;
    size_t bytes;
};
const RegexSubjects& regexSubjects(RegexMode mode);

}  // namespace bench
