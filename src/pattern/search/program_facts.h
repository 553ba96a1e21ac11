// What the search driver reads off a compiled program before it matches.
#pragma once

#include <cstdint>

#include "pattern/program.h"

namespace olk {

// Whether cutting the text after the required literal's last occurrence
// keeps every result: a look-ahead could read past the cut, and "$" or "\Z"
// could succeed at its artificial end.
bool requiredLiteralCutIsSafe(const OlkRegexNode* nodes, int32_t nodeCount);

// Whether a literal shortcut may start matching wherever the literal occurs:
// in UTF-8 text a literal that begins with a continuation byte can occur
// inside a character, where the attempt loop never starts.
bool literalMayStartAnywhere(const OlkRegexNode& literal, int32_t textFormat);

struct Anchoring {
    int32_t startMode;
    int32_t firstSeparator;
};

Anchoring anchoringOf(const OlkRegexNode* nodes, int32_t nodeCount, uint32_t options);

}  // namespace olk
