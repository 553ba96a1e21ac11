// Property names of "\p" and "\P": general categories, "Any", block names
// ("In...") and script names, each turned into one node.
#pragma once

#include <cstdint>

#include "unicode/unicode_tables.h"
#include "pattern/program.h"

namespace olk {

// `position` points at the "p" or "P" after the backslash.  On success
// appends one node at nodes[*nodeCount], advances *nodeCount, leaves the
// position just past the property and returns 0.  On failure returns -1
// with the position at the error and leaves nodes and count untouched.
// negation: 0 for "\p", -1 for "\P".  Never reads past the pattern's
// terminating zero.
int32_t ownParseProperty(const char** position, RegexNode* nodes, int32_t* nodeCount, int32_t negation);

// `position` points at a name inside braces.  When the name followed by "}"
// is a whole script name, appends its NodeRangeList, leaves the position at
// the "}" and returns 0; otherwise returns -1 and changes nothing.
int32_t ownParseScriptName(const char** position, RegexNode* nodes, int32_t* nodeCount, int32_t negation);

// 0 when the first n bytes are equal (or n < 1), else the difference of the
// first unequal bytes (as unsigned bytes).  Stops at the first difference,
// so a zero terminator that differs ends the comparison.
int32_t ownCompareN(const char* a, const char* b, int32_t n);

}  // namespace olk
