// The start-position filter's part of the search plan.
#pragma once

#include "pattern/plan/search_plan.h"

namespace olk {

// The role of the literal at `node` (kNoNode for none), with its case-blind
// form prepared when it ignores case.
LiteralRole literalRole(const RegexNode* nodes, int32_t node, bool ignoreCase);

// The leading literal: node 0, when every match begins with it.
LiteralRole leadingLiteralRole(const OlkPatternState& state);

// Fills `filter` for a program that the attempt loop tries at every start
// position; leaves it off when the first bytes cannot be told or skipping
// a position could change what the attempt loop reports.
void planStartFilter(const OlkPatternState& state, int32_t startMode, const LiteralRole& lead, FilterPlan* filter);

}  // namespace olk
