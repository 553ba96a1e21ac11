// The regular-expression engines the benchmarks compare, behind one small
// interface: this library, PCRE2 (interpreter and JIT), RE2 and Hyperscan,
// each compiled in only when found.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bench_regex_cases.h"

namespace bench {

class RegexEngine {
public:
    virtual ~RegexEngine() = default;
    // The matches in the whole text, counted as a global search finds them
    // (the next search starts at the end of a match, one further after an
    // empty one); -1 when the search failed.
    virtual long countAll(std::string_view text) = 0;
    // Whether the subject holds a match; the first one is searched for.
    virtual bool matches(std::string_view subject) = 0;
    // The length of the text with every match replaced by "<match>"; -1
    // when the engine cannot replace.
    virtual long replaceAll(std::string_view text) {
        (void)text;
        return -1;
    }
};

// The names of the engines built in, this library first.
const std::vector<const char*>& regexEngineNames();

// The engine compiled for the case (for a global search in the whole-text
// mode), or null when it cannot run the case in that mode.
std::unique_ptr<RegexEngine> makeRegexEngine(const char* name, const RegexCase& c, RegexMode mode);

}  // namespace bench
