// The pattern olks grep searches with: the -e / -f / operand patterns
// joined into one, -F, -w and -x applied, compiled once, and the way its
// lines are found.
#pragma once

#include <string>
#include <vector>

#include "pattern_options.h"
#include "pattern_scan.h"

namespace olks {

struct GrepPatternRequest {
    std::vector<std::string> patterns;  // one per line of every -e, -f and PATTERN
    bool fixedStrings = false;
    bool wordRegexp = false;
    bool lineRegexp = false;
    unsigned options = 0;  // kIgnoreCase, kDotAll, kExtended
    bool bytes = false;    // text format 0
    long long matchLimit = -1;
};

// How the lines of a block are found.
enum class LinePlan {
    // One search over many lines; its match is the match of the line it
    // starts in.  A match cannot reach a line end, and every construct sees
    // a line end as the end of the text.
    WholeBuffer,
    // One search over many lines finds candidate lines, each confirmed by a
    // search of that line alone: a match may reach a line end, so the
    // whole-buffer match may be one the line alone does not have.  Any match
    // of a line alone is still found (nothing that sees past a line end
    // decides against a match).
    Confirmed,
    // One search per line: the pattern has constructs whose outcome the text
    // beyond a line end may turn against a match.
    PerLine,
};

struct GrepPattern {
    bool matchesNothing = false;  // no patterns were given (an empty -f file)
    Pattern first;                // the first match of a text
    Pattern every;                // every match of a text (-o, --color), when wanted
    LinePlan plan = LinePlan::PerLine;
};

// The joined pattern text; public for the tests of the joining rules.
std::string joinPatterns(const GrepPatternRequest& request);

// Compiles each pattern alone first, so an error names the user's pattern;
// false after reporting one.  everyMatch: the matches of a line are wanted.
bool buildGrepPattern(const GrepPatternRequest& request, bool everyMatch, GrepPattern& out);

// The plan for a pattern's facts, scanned with multi-line on.
LinePlan planFor(const PatternFacts& facts);

}  // namespace olks
