// The files olks grep reads: operands, directories under -r, standard
// input, each read in blocks of whole lines.
#pragma once

#include <string>
#include <vector>

#include "grep_pattern.h"
#include "grep_report.h"

namespace olks {

struct GrepSettings {
    ReportSettings report;
    bool quiet = false, filesWith = false, filesWithout = false, count = false;
    int fileNames = -1;  // -H 1, -h 0, -1: when more than one file may be read
    bool recursive = false;
    bool followLinks = false;
    bool noMessages = false;
    std::string label = "(standard input)";
    // One search per line instead of whole-buffer searches (for the tests
    // that compare the two).
    bool perLine = false;
};

// Whether the matches of each line are printed (-o, --color).
bool wantsMatches(const GrepSettings& settings);

// Searches every operand ("-": standard input; none: standard input, or the
// working directory under -r) and returns the exit status.
int grepOperands(const GrepSettings& settings, GrepPattern& pattern, const std::vector<std::string>& operands);

}  // namespace olks
