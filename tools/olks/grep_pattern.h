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
    // starts in.  No construct of the pattern (as searched over many lines)
    // can consume a line feed, and every one sees a line end as the end of
    // the text.
    WholeBuffer,
    // One search per line: the pattern looks at the ends of the searched
    // text, or further back than one character, or may consume a line feed
    // in a way the rewrite without line feeds cannot take away.
    PerLine,
};

struct GrepPattern {
    bool matchesNothing = false;  // no patterns were given (an empty -f file)
    LinePlan plan = LinePlan::PerLine;
    // The pattern, searched over one line: the first match, and every match
    // (-o, --color; compiled only when wanted).
    Pattern line;
    Pattern lineEvery;
    // The same over many lines, where it had to be written without line
    // feeds; else unused, and the line objects serve.
    bool rewritten = false;
    Pattern block;
    Pattern blockEvery;

    OlkPatternState* lineState() { return line.state(); }
    OlkPatternState* lineEveryState() { return lineEvery.state(); }
    OlkPatternState* blockState() { return rewritten ? block.state() : line.state(); }
    OlkPatternState* blockEveryState() { return rewritten ? blockEvery.state() : lineEvery.state(); }
};

// The joined pattern text; public for the tests of the joining rules.
std::string joinPatterns(const GrepPatternRequest& request);

// Compiles each pattern alone first, so an error names the user's pattern;
// false after reporting one.  everyMatch: the matches of a line are wanted.
bool buildGrepPattern(const GrepPatternRequest& request, bool everyMatch, GrepPattern& out);

// The plan for a pattern's facts, scanned with multi-line on.
LinePlan planFor(const PatternFacts& facts);

}  // namespace olks
