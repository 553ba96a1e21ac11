// The multi-literal screen's part of the search plan.
#pragma once

#include "pattern/plan/search_plan.h"

namespace olk {

// Fills `screen` with the literals the top-level alternatives begin with;
// false when there are fewer than two alternatives or more than the screen
// takes, or one does not begin with a literal it must match.
bool planScreen(const OlkPatternState& state, ScreenPlan* screen);

// Views of the screened literals, each checked to be the literal of the
// length the screen was prepared for; false when one is not.
bool screenViews(const OlkPatternState& state, const ScreenPlan& screen, kernels::LiteralView* views);

}  // namespace olk
